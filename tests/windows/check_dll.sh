#!/usr/bin/env bash
# Checks a Windows plug-in DLL with LLVM's object tools, as far as it can be
# checked without running it: its CPU, exactly the entry points of its
# build's .def file exported, nothing imported but DLLs every Windows has, and
# shipped stripped (its debug information beside it in the build folder).
# Prints what it read.
# Usage: check_dll.sh DLL COFF_FORMAT   (e.g. coff-arm64, coff-x86-64)
set -euo pipefail
dll=$1 format=$2
objdump=$(command -v llvm-objdump || command -v llvm-objdump-14) || { echo "llvm-objdump not found (Debian package llvm)" >&2; exit 1; }
failures=0
fail() { echo "FAIL: $*" >&2 && failures=$((failures + 1)); }

file "$dll"
headers=$("$objdump" -p "$dll")
grep -q "file format $format\$" <<<"$headers" || fail "$dll is not $format: $(grep -m1 'file format' <<<"$headers")"

# The names the build's .def file exports (written from the library's one list
# of exported functions), as the DLL was linked with it: the mixer library's
# for AudioPlugin*, the plain plug-in's otherwise.
case $(basename "$dll") in
    AudioPlugin*) def=$(dirname "$dll")/exports/mixer_exports.def ;;
    *) def=$(dirname "$dll")/exports/exports.def ;;
esac
[[ -f "$def" ]] || fail "no $def beside the DLL's build"
expected=$(sed -n '/^EXPORTS/,$ { /^ \{4\}[A-Za-z_]/ s/^ *//p }' "$def" 2>/dev/null | sort)
exports=$(sed -n '/^Export Table:/,/^$/ { /^ *[0-9]\+ \+0x[0-9a-f]\+ \+/ s/.* //p }' <<<"$headers" | sort)
echo "exports: $(wc -l <<<"$exports") symbols ($(wc -l <<<"$expected") in $(basename "$def"))"
[[ "$exports" == "$expected" ]] ||
    fail "the exports differ from $(basename "$def"): $(diff <(echo "$expected") <(echo "$exports") | grep '^[<>]' | head -20)"

# DLLs that are part of every Windows the plug-in supports.
imports=$(sed -n 's/^ *DLL Name: //p' <<<"$headers" | sort -u)
echo "imports: $(echo $imports)"
while read -r library; do
    case ${library,,} in
        kernel32.dll | ntdll.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | advapi32.dll | bcrypt.dll) ;;
        *) fail "imports $library, which is not a system DLL" ;;
    esac
done <<<"$imports"

debug_sections=$("$objdump" -h "$dll" | awk '$2 ~ /^\.debug/ {print $2}' | tr '\n' ' ')
echo "debug sections: ${debug_sections:-none}"
[[ -z "$debug_sections" ]] || fail "$dll is not stripped: $debug_sections"
[[ -s "$dll.debug" ]] || fail "no debug information beside $dll ($dll.debug)"

((failures == 0)) && echo "$(basename "$dll") ($format) passes its checks (built here, never run here)"
((failures == 0))
