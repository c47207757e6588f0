#!/usr/bin/env bash
# Checks the iOS static plug-in with LLVM's Mach-O tools, as far as it can be
# checked without an Apple SDK: every member an arm64 object marked for iOS
# with the given minimum (LC_BUILD_VERSION); the listed exports the only
# visible definitions, every other one hidden and either the library's own
# C++ name or in its private C++ library namespace, never a global operator
# new or delete, a C name or a name of the device's C++ library; and every
# import either a C function of the Darwin libSystem stub or a name of the
# C++ ABI runtime stub, none in a versioned C++ library namespace. With
# --stripped, no member may keep debug information. Prints what it read.
# Usage: check_archive.sh [--stripped] ARCHIVE MINIMUM_IOS EXPORTS LIBSYSTEM_TBD CXX_ABI_TBD
#   EXPORTS: the exported names, one per line, with Mach-O's underscore.
set -euo pipefail
stripped=0
[[ ${1:-} == --stripped ]] && stripped=1 && shift
archive=$1 minimum=$2 exports=$3 libsystem=$4 cxx_abi=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/macho_tools.sh"
failures=0
fail() { echo "FAIL: $*" >&2 && failures=$((failures + 1)); }

# The library's own C++ library copy: its ABI namespace, as the mangling
# writes it (std::__zelvo_kavrel).
private='St14__zelvo_kavrel'
# The C++ library's own versioned namespaces (std::__1, ...), which the app's
# C++ library uses.
versioned='St3__[0-9]'

members=$("$ar" t "$archive")
echo "members: $(wc -l <<<"$members")"
# One line per member: name, CPU, file type, then platform and minimum of
# each LC_BUILD_VERSION it carries.
versions=$("$objdump" --macho --private-headers "$archive" | awk '
    /^[^ ].*\(.*\):$/ { if (name != "") print name, cpu, type, builds; name = $0; sub(/.*\(/, "", name); sub(/\):$/, "", name); cpu = "?"; type = "?"; builds = ""; next }
    /^ *MH_MAGIC/ { cpu = $2; type = $5 }
    /cmd LC_BUILD_VERSION/ { build = 1; next }
    build && $1 == "platform" { platform = $2 }
    build && $1 == "minos" { builds = builds " " platform "=" $2; build = 0 }
    /cmd LC_VERSION_MIN_/ { builds = builds " " $2 }
    END { if (name != "") print name, cpu, type, builds }')
echo "$versions" | sed 's/^/  /'
[[ $(wc -l <<<"$versions") -eq $(wc -l <<<"$members") ]] ||
    fail "$(wc -l <<<"$members") members, but $(wc -l <<<"$versions") of them are Mach-O objects"
while read -r name cpu type builds; do
    [[ $cpu == ARM64 && $type == OBJECT ]] || fail "$name is not an arm64 object ($cpu $type)"
    [[ $builds == "ios=$minimum" ]] || fail "$name is not built for iOS $minimum alone: ${builds:-no LC_BUILD_VERSION}"
done <<<"$versions"

if ((stripped)); then
    debug=$("$objdump" --macho --section-headers "$archive" | grep -c -e '__debug_' -e '__DWARF' || true)
    echo "debug sections: $debug"
    ((debug == 0)) || fail "the archive still carries $debug debug sections"
fi

# Definitions: name and whether the linker may show it outside the app.
symbols=$("$nm" -m --defined-only "$archive" | grep -v -e '^$' -e ':$' -e 'non-external' || true)
visible=$(grep -v 'private external' <<<"$symbols" | awk '{print $NF}' | sort -u)
hidden=$(grep 'private external' <<<"$symbols" | awk '{print $NF}' | sort -u)
expected=$(sort -u "$exports")
echo "visible definitions: $(wc -l <<<"$visible"), expected $(wc -l <<<"$expected")"
[[ "$visible" == "$expected" ]] ||
    fail "the visible definitions differ from the exports: $(diff <(echo "$expected") <(echo "$visible") | grep '^[<>]' | head -20 | tr '\n' ' ')"
# Hidden definitions are still global in the app's one link: each must be the
# library's own C++ name or in its private copy of the C++ library. libc++'s
# inline helpers of the std::exception family carry their headers' version
# tag ([abi:v160001]); the compiler's terminate helper is the same in every
# object that has one.
strays=$(awk -v private="$private" -v versioned="$versioned" '
    index($0, private) || $0 == "___clang_call_terminate" { next }
    !/^__Z/ { print "C name: " $0; next }
    /^__Z(n[wa]|d[la])/ { print "global operator new or delete: " $0; next }
    $0 ~ versioned { print "C++ library namespace: " $0; next }
    /^__Z(NK?|T[A-Z])?St/ && !/B[0-9]+v[0-9]+/ { print "the device C++ library: " $0 }' <<<"$hidden")
echo "hidden definitions: $(wc -l <<<"$hidden"), in the private C++ library namespace: $(grep -c -F "$private" <<<"$hidden" || true)"
[[ -z "$strays" ]] || fail "definitions outside the library's names and its private namespace: $(head -20 <<<"$strays" | tr '\n' ';')"

# Imports: what the archive's members need and none of them defines, besides
# the image handle the linker gives every image (for destructors of statics).
linker_names=___dso_handle
defined=$("$nm" --defined-only "$archive" | awk 'NF >= 3 {print $NF}' | sort -u)
undefined=$("$nm" -u "$archive" | awk 'NF == 1 && !/:$/ {print $1}' | sort -u)
imports=$(comm -23 <(echo "$undefined") <(echo "$defined"))
c_names=$(tbd_symbols "$libsystem")
abi_names=$(tbd_symbols "$cxx_abi")
[[ -n "$c_names" && -n "$abi_names" ]] || fail "no symbols read from $libsystem or $cxx_abi"
if grep -E "$versioned" <<<"$abi_names"; then fail "the C++ ABI runtime stub lists names of the C++ library"; fi
echo "imports: $(wc -l <<<"$imports") (checked against $(basename "$libsystem") and $(basename "$cxx_abi"))"
while read -r name; do
    if grep -q -E "$versioned" <<<"$name"; then
        fail "imports a name of the C++ library: $name"
    elif grep -q -x -F -e "$name" <<<"$c_names"; then
        echo "  C library:       $name"
    elif grep -q -x -F -e "$name" <<<"$abi_names"; then
        echo "  C++ ABI runtime: $name"
    else
        fail "imports $name, which neither stub holds"
    fi
done <<<"$(grep -v -x -F -e "$linker_names" <<<"$imports")"

((failures == 0)) && echo "the iOS archive passes its checks (built here, never run here)"
((failures == 0))
