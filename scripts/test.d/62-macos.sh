#!/usr/bin/env bash
# The universal macOS plug-in and mixer library (scripts/build-macos.sh),
# built with Zig's compiler and checked with LLVM's Mach-O tools. Nothing runs it: this machine
# has no macOS.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
for dylib in $(bash scripts/build-macos.sh); do
    bash tests/macos/check_dylib.sh "$dylib" arm64=11.0 x86_64=10.13
done
