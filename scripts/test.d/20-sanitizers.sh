#!/usr/bin/env bash
# The whole C++ test suite again under AddressSanitizer (leak checking on) and
# UndefinedBehaviorSanitizer; any report fails the run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
jobs=$(nproc)
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_SANITIZE=ON -DZELVO_BUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The .NET runtime is not built with the sanitizer runtime; its suite runs in the plain build.
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -E '^unity'
