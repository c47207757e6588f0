#!/usr/bin/env bash
# Checks the universal macOS plug-in with LLVM's Mach-O tools, as far as it
# can be checked without a Mac: both CPUs, exactly the C entry points exported
# (no C++ or libc++ symbol), an ad-hoc code signature whose page hashes match
# the slice as shipped, each CPU's minimum macOS, no library needed beyond
# libSystem, and no debug map or local symbols left in it. Prints what it read.
# Usage: check_dylib.sh DYLIB ARCH=MINIMUM_MACOS...  (e.g. arm64=11.0 x86_64=10.13)
set -euo pipefail
dylib=$1
shift
declare -A minimums
for pair in "$@"; do minimums[${pair%%=*}]=${pair#*=}; done
tool() { command -v "$1" || command -v "$1-14" || { echo "$1 not found (Debian package llvm)" >&2 && exit 1; }; }
lipo=$(tool llvm-lipo) nm=$(tool llvm-nm) objdump=$(tool llvm-objdump)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2 && failures=$((failures + 1)); }

# The library's one list of exported functions, with Mach-O's underscore: the
# mixer library's for libAudioPlugin*, the plain plug-in's otherwise.
case $(basename "$dylib") in
    libAudioPlugin*) list="$here/../../tools/plugin_loader/mixer_api.h" ;;
    *) list="$here/../../tools/plugin_loader/plugin_api.h" ;;
esac
expected=$(sed -n 's/^ *X(\([A-Za-z_][A-Za-z0-9_]*\), \(binding\|native\)).*/_\1/p' "$list" | sort)
[[ -n "$expected" ]] || fail "no exported function read from $list"

info=$("$lipo" -info "$dylib")
echo "$info"
archs=$("$lipo" -archs "$dylib" | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ')
[[ "$archs" == "arm64 x86_64 " ]] || fail "architectures are '$archs', not arm64 and x86_64"

for arch in arm64 x86_64; do
    minimum=${minimums[$arch]:?no minimum macOS given for $arch}
    echo "--- $arch"
    # Every symbol visible outside the dylib: the symbol table's externals and
    # the export trie the loader reads.
    externals=$("$nm" -m --defined-only --arch="$arch" "$dylib" | grep -v -e 'non-external' -e 'private external' |
                awk '{print $NF}' | sort)
    exports=$("$objdump" --macho --exports-trie --arch="$arch" "$dylib" | awk '/^0x/ {print $2}' | sort)
    echo "exports: $(wc -l <<<"$exports") symbols"
    [[ "$externals" == "$expected" ]] || fail "$arch external symbols differ: $(diff <(echo "$expected") <(echo "$externals") | grep '^[<>]' | head -20)"
    [[ "$exports" == "$expected" ]] || fail "$arch export trie differs: $(diff <(echo "$expected") <(echo "$exports") | grep '^[<>]' | head -20)"
    if grep -q '^__Z' <<<"$externals$exports"; then fail "$arch exports C++ symbols"; fi

    headers=$("$objdump" --macho --private-headers --arch="$arch" "$dylib")
    signature=$(grep -A3 'cmd LC_CODE_SIGNATURE' <<<"$headers" | tr -s ' ' | tr '\n' ' ' || true)
    echo "signature: ${signature:-none}"
    [[ -n "$signature" ]] || fail "$arch has no LC_CODE_SIGNATURE"
    # Apple silicon refuses a page whose hash the signature does not hold:
    # the strip after the link must have signed the slice afresh.
    pages=$(python3 "$here/code_signature_pages.py" "$dylib" "$arch" 2>&1) || fail "$arch: $pages"
    echo "signature pages: $pages"
    # Shipped stripped: the debug map stays in the build's .dSYM.
    stabs=$("$nm" -a --arch="$arch" "$dylib" | awk '$2 == "-"' | wc -l)
    locals=$("$nm" -m --defined-only --arch="$arch" "$dylib" | grep -c 'non-external' || true)
    echo "debug map entries: $stabs, local symbols: $locals"
    ((stabs == 0)) || fail "$arch still carries its debug map"
    ((locals == 0)) || fail "$arch keeps local symbols"
    # From macOS 10.14 on the minimum is in LC_BUILD_VERSION; before it, as
    # Apple's linker writes it too, in LC_VERSION_MIN_MACOSX.
    build=$(grep -A5 'cmd LC_BUILD_VERSION' <<<"$headers" | tr -s ' ' | tr '\n' ' ' || true)
    version_min=$(grep -A3 'cmd LC_VERSION_MIN_MACOSX' <<<"$headers" | tr -s ' ' | tr '\n' ' ' || true)
    echo "build version: ${build:-none}; version min: ${version_min:-none}"
    if [[ -n "$build" ]]; then
        grep -q "platform macos" <<<"$build" || fail "$arch is not built for macOS"
        grep -q "minos $minimum " <<<"$build " || fail "$arch minimum macOS is not $minimum"
    else
        grep -q "version $minimum " <<<"$version_min " || fail "$arch has no minimum macOS $minimum"
    fi

    # aligned_alloc came with macOS 10.15; the plug-in serves it itself below that.
    if [[ $(printf '%s\n' "$minimum" 10.15 | sort -V | head -n 1) != 10.15 ]] &&
        "$nm" -u --arch="$arch" "$dylib" | grep -x '_aligned_alloc' > /dev/null; then
        fail "$arch imports aligned_alloc, which macOS $minimum lacks"
    fi

    libraries=$("$objdump" --macho --dylibs-used --arch="$arch" "$dylib" | tail -n +2 | awk '{print $1}')
    echo "libraries: $(echo $libraries)"
    while read -r library; do
        [[ "$library" == "@rpath/$(basename "$dylib")" || "$library" == /usr/lib/libSystem.B.dylib ]] ||
            fail "$arch needs $library"
    done <<<"$libraries"
done

((failures == 0)) && echo "$(basename "$dylib") passes its checks (built here, never run here)"
((failures == 0))
