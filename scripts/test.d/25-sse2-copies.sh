#!/usr/bin/env bash
# The build without run-time dispatch (the baseline preset, ZELVO_DISPATCH=OFF):
# it must carry no AVX code at all, and the plug-in it gives must pass the
# C-boundary tests on its SSE2 copies. The in-process bit-exact suites already
# run every copy of the hot loops in the regular build, each forced in turn.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build-baseline-path"
cd "$root"
cmake --preset baseline > /dev/null
cmake --build --preset baseline -j "$(nproc)"
# An instruction on a 256-bit register would fault on an SSE2-only CPU.
if objdump -d --no-show-raw-insn "$build/libZelvoPlugin_kavrel.so" | grep -q '%ymm'; then
    echo "the build without dispatch still carries AVX code" >&2
    exit 1
fi
"$build/tests/abi/test_abi" --gtest_brief=1
