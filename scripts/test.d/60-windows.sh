#!/usr/bin/env bash
# Windows x64: cross-builds the DLL and the test programs with mingw-w64
# (preset windows-x64), runs every suite under wine in a wine prefix of its
# own, and prints how many tests passed, failed and were skipped, with each
# skip's reason. Any failure fails the stage.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build-windows-x64"
jobs=$(nproc)

(cd "$root" && cmake --preset windows-x64 > /dev/null)
cmake --build "$build" -j "$jobs"

source "$root/scripts/wine-prefix.sh" "$build"
source "$root/scripts/stage-helpers.sh"

# The suites as CTest knows them: one run per program, and per copy of the
# hot loops (test_poly.avx2 runs test_poly with --zelvo-render-path=avx2).
mapfile -t runs < <(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: \(test_[a-z_0-9.]*\)$/\1/p')
# One program per core at once: each keeps one core busy.
for name in "${runs[@]}"; do
    program=$(find "$build/tests" -name "${name%%.*}.exe" | head -n 1)
    arguments=(--gtest_brief=1)
    [[ "$name" == *.* ]] && arguments+=("--zelvo-render-path=${name#*.}")
    beside "$build/$name.wine.log" stage_timeout 900 "windows-x64 stage, $name under wine" \
        wine "$program" "${arguments[@]}"
done
wait
for name in "${runs[@]}"; do
    # The C runtime ends gtest's lines with "\r\n".
    tr -d '\r' < "$build/$name.wine.log" > "$build/$name.log"
    gtest_tally "$name" "$build/$name.log" "$(beside_status "$build/$name.wine.log")"
done
gtest_totals "windows-x64 under wine"
