#!/usr/bin/env bash
# The Windows ARM64 plug-in and mixer library (preset windows-arm64), built with Zig's compiler
# and its mingw-w64, and checked with LLVM's object tools. Nothing runs it:
# this machine has no Windows on ARM64.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
bash scripts/install.d/zig.sh
cmake --preset windows-arm64 > /dev/null
cmake --build --preset windows-arm64 -j "$(nproc)" > /dev/null
bash tests/windows/check_dll.sh build-windows-arm64/ZelvoPlugin_kavrel.dll coff-arm64
bash tests/windows/check_dll.sh build-windows-arm64/AudioPluginZelvoKavrel.dll coff-arm64

# The DLL's C++ library reads no floating-point numbers with from_chars, so
# the JSON description's numbers take the msvcrt path there. Zig's x86_64
# build has the same C++ library and msvcrt: the number tests, built with it,
# run under wine and prove that path's own code (wine's msvcrt stands in for
# Windows's).
check=$root/build-windows-arm64/number-check
gtest=/usr/src/googletest/googletest
rm -rf "$check/own"
mkdir -p "$check/own"
compile() {
    "$root/cmake/toolchains/zig-c++" -target x86_64-windows-gnu -std=c++17 -O2 -ffp-contract=off -fno-fast-math \
        -DZELVO_NO_FLOAT_FROM_CHARS -I"$gtest" -I"$gtest/include" -I"$root" -I"$root/include" -c "$1" -o "$2"
}
compiles=()
for part in gtest-all gtest_main; do
    [[ -f "$check/$part.o" ]] && continue
    compile "$gtest/src/$part.cc" "$check/$part.o" &
    compiles+=($!)
done
for source in json/c_numbers.cpp json/c_numbers_windows.cpp json/format_number.cpp tests/json/c_numbers_test.cpp; do
    compile "$root/$source" "$check/own/$(basename "$source" .cpp).o" &
    compiles+=($!)
done
for compile_job in "${compiles[@]}"; do
    wait "$compile_job" || { echo "a compile of the number tests failed" >&2; exit 1; }
done
# Zig's first link for x86_64 also builds its runtime, with notices about its own sources.
"$root/cmake/toolchains/zig-c++" -target x86_64-windows-gnu -o "$check/number_texts.exe" "$check"/*.o "$check"/own/*.o \
    > "$check/link.log" 2>&1 || { cat "$check/link.log" >&2; exit 1; }
source "$root/scripts/wine-prefix.sh" "$check"
log=$check/number_texts.log
wine "$check/number_texts.exe" --gtest_brief=1 2>&1 | tr -d '\r' > "$log" || { cat "$log" >&2; exit 1; }
grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log" || { cat "$log" >&2; exit 1; }
echo "number texts through msvcrt (Zig's x86_64 build under wine): $(sed -n 's/^\[  PASSED  \] //p' "$log")"
