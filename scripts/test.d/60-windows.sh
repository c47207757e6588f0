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

# The suites as CTest knows them: one run per program, and per copy of the
# hot loops (test_poly.avx2 runs test_poly with --zelvo-render-path=avx2).
mapfile -t runs < <(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: \(test_[a-z_0-9.]*\)$/\1/p')
passed=0 failed=0 skipped=0 broken=()
reasons="$build/skip-reasons.txt"
: > "$reasons"
for name in "${runs[@]}"; do
    program=$(find "$build/tests" -name "${name%%.*}.exe" | head -n 1)
    arguments=(--gtest_brief=1)
    [[ "$name" == *.* ]] && arguments+=("--zelvo-render-path=${name#*.}")
    log="$build/$name.log"
    status=0
    # The C runtime ends gtest's lines with "\r\n".
    wine "$program" "${arguments[@]}" 2>&1 | tr -d '\r' > "$log" || status=$?
    count() { sed -n "s/^\[ *$1 *\] \([0-9]*\) tests\?.*/\1/p" "$log" | head -n 1; }
    p=$(count PASSED) f=$(count FAILED) s=$(count SKIPPED)
    p=${p:-0} f=${f:-0} s=${s:-0}
    passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
    echo "$name: $p passed, $f failed, $s skipped"
    # In brief mode a skip prints "file:line: Skipped" and its reason below.
    awk -v suite="$name" '/: Skipped$/ { where = $1; getline reason; print suite ": " where " " reason }' "$log" >> "$reasons"
    if ((status != 0 || f != 0)) || ! grep -q '^\[==========\]' "$log"; then
        broken+=("$name")
        cat "$log"
    fi
done
echo "windows-x64 under wine: $passed passed, $failed failed, $skipped skipped"
if [[ -s "$reasons" ]]; then
    echo "skipped, and why:"
    sort "$reasons" | uniq -c | sed 's/^/  /'
fi
if ((${#broken[@]})); then
    echo "failing suites: ${broken[*]}" >&2
    exit 1
fi
