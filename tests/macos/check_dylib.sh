#!/usr/bin/env bash
# Checks the universal macOS plug-in with LLVM's Mach-O tools, as far as it
# can be checked without a Mac: both CPUs, exactly the C entry points exported
# (no C++ or libc++ symbol), an ad-hoc code signature, the minimum macOS, and
# no library needed beyond libSystem. Prints what it read.
# Usage: check_dylib.sh DYLIB MINIMUM_MACOS
set -euo pipefail
dylib=$1 minimum=$2
tool() { command -v "$1" || command -v "$1-14" || { echo "$1 not found (Debian package llvm)" >&2 && exit 1; }; }
lipo=$(tool llvm-lipo) nm=$(tool llvm-nm) objdump=$(tool llvm-objdump)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2 && failures=$((failures + 1)); }

# The list of exported functions, with Mach-O's underscore.
list="$here/../../tools/plugin_loader/plugin_api.h"
expected=$(sed -n 's/^ *X(\([A-Za-z_][A-Za-z0-9_]*\), \(binding\|native\)).*/_\1/p' "$list" | sort)
[[ -n "$expected" ]] || fail "no exported function read from $list"

info=$("$lipo" -info "$dylib")
echo "$info"
archs=$("$lipo" -archs "$dylib" | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ')
[[ "$archs" == "arm64 x86_64 " ]] || fail "architectures are '$archs', not arm64 and x86_64"

for arch in arm64 x86_64; do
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
    build=$(grep -A5 'cmd LC_BUILD_VERSION' <<<"$headers" | tr -s ' ' | tr '\n' ' ' || true)
    echo "build version: ${build:-none}"
    grep -q "platform macos" <<<"$build" || fail "$arch is not built for macOS"
    grep -q "minos $minimum " <<<"$build " || fail "$arch minimum macOS is not $minimum"

    libraries=$("$objdump" --macho --dylibs-used --arch="$arch" "$dylib" | tail -n +2 | awk '{print $1}')
    echo "libraries: $(echo $libraries)"
    while read -r library; do
        [[ "$library" == "@rpath/libZelvoPlugin_kavrel.dylib" || "$library" == /usr/lib/libSystem.B.dylib ]] ||
            fail "$arch needs $library"
    done <<<"$libraries"
done

((failures == 0)) && echo "the macOS plug-in passes its checks (built here, never run here)"
((failures == 0))
