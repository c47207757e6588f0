#!/usr/bin/env bash
# The plug-in and its C++ suites cross-built for Linux arm64 (preset
# linux-arm64, in build-linux-arm64/) and run under qemu's user-mode emulation
# with the target's own glibc and maths library: the bit-exact suites prove the
# non-x86 path of the vector code and that no contraction slipped in. The
# suites run directly, not through ctest (whose discovery is slow under qemu).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
build=build-linux-arm64
suites=(test_ui test_generated test_json test_dsp test_params test_poly test_host test_abi test_mixer)

cmake --preset linux-arm64 > /dev/null
cmake --build "$build" -j "$(nproc)" --target ZelvoPlugin_kavrel AudioPluginZelvoKavrel "${suites[@]}"

passed=0 failed=0 skipped=0
for suite in "${suites[@]}"; do
    binary=$(find "$build/tests" -name "$suite" -type f -perm -u+x | head -n 1)
    [[ -n "$binary" ]] || { echo "no $suite in $build" >&2; exit 1; }
    log=$(mktemp)
    status=0
    qemu-aarch64 -L /usr/aarch64-linux-gnu "$binary" --gtest_brief=1 > "$log" 2>&1 || status=$?
    count() { sed -n "s/^\[  $1 *\] \([0-9]*\) tests\?[.,].*/\1/p" "$log" | head -n 1; }
    p=$(count PASSED) f=$(count FAILED) s=$(count SKIPPED)
    echo "$suite: ${p:-0} passed, ${f:-0} failed, ${s:-0} skipped"
    passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0})) skipped=$((skipped + ${s:-0}))
    if ((status != 0)) || [[ -z "$p" ]]; then
        cat "$log" >&2
        ((failed > 0)) || failed=1
    fi
    rm -f "$log"
done
echo "linux-arm64 under qemu: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
