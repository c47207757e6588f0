#!/usr/bin/env bash
# The Windows ARM64 plug-in (preset windows-arm64), built with Zig's compiler
# and its mingw-w64, and checked with LLVM's object tools. Nothing runs it:
# this machine has no Windows on ARM64.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
bash scripts/install.d/zig.sh
cmake --preset windows-arm64 > /dev/null
cmake --build --preset windows-arm64 -j "$(nproc)" > /dev/null
bash tests/windows/check_dll.sh build-windows-arm64/ZelvoPlugin_kavrel.dll coff-arm64
