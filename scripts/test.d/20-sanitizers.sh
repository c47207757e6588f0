#!/usr/bin/env bash
# The whole C++ test suite again under AddressSanitizer (leak checking on) and
# UndefinedBehaviorSanitizer; any report fails the run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
jobs=$(nproc)
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
# The sanitizer options and the suites left to the plain build (the .NET
# runtime's, the consumer projects') are in the preset.
ctest --preset sanitize -j "$jobs"
