#!/usr/bin/env bash
# Runs the bit-exact suites on the SSE2 copies of the hot loops alone: the
# library is built once more with ZELVO_NO_DISPATCH (the baseline preset), so
# the copies every x86-64 CPU runs are checked even on a machine that would
# pick the AVX2 ones.
# The regular build checks the copies this machine picks; this stage of
# scripts/test.sh checks the others.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build-baseline-path"
cd "$root"
cmake --preset baseline > /dev/null
cmake --build --preset baseline -j "$(nproc)"
# The dispatched copies must really be gone from this build.
if nm -C "$build/libZelvoPlugin_kavrel.so" | grep -q 'avx2'; then
    echo "the baseline-path build still carries AVX2 copies" >&2
    exit 1
fi
for suite in tests/test_generated tests/test_poly tests/test_host tests/abi/test_abi; do
    "$build/$suite" --gtest_brief=1
done
