#!/usr/bin/env bash
# The plug-in and its C++ suites cross-built for Linux arm64 (preset
# linux-arm64, in build-linux-arm64/) and run under qemu's user-mode emulation
# with the target's own glibc and maths library: the bit-exact suites prove the
# non-x86 path of the vector code and that no contraction slipped in. The
# suites run directly, not through ctest (whose discovery is slow under qemu).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
source scripts/stage-helpers.sh
build=build-linux-arm64
suites=(test_ui test_generated test_json test_dsp test_params test_poly test_host test_abi test_mixer)

cmake --preset linux-arm64 > /dev/null
cmake --build "$build" -j "$(nproc)" --target ZelvoPlugin_kavrel AudioPluginZelvoKavrel "${suites[@]}"

# One suite per core at once: each keeps one emulated CPU busy.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for suite in "${suites[@]}"; do
    binary=$(find "$build/tests" -name "$suite" -type f -perm -u+x | head -n 1)
    [[ -n "$binary" ]] || { echo "no $suite in $build" >&2; exit 1; }
    beside "$logs/$suite" stage_timeout 900 "linux-arm64 stage, $suite under qemu" \
        qemu-aarch64 -L /usr/aarch64-linux-gnu "$binary" --gtest_brief=1
done
wait
for suite in "${suites[@]}"; do
    gtest_tally "$suite" "$logs/$suite" "$(beside_status "$logs/$suite")"
done
gtest_totals "linux-arm64 under qemu"
