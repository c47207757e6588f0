#!/usr/bin/env bash
# ThreadSanitizer over several contexts playing on several threads while the
# main thread creates, initialises and deletes others (tests/threads), and
# over the mixer library taking note calls from four threads while its blocks
# run, ids move and effects come and go (tests/mixer): the checks for the
# threading rules of the public headers. Builds only the libraries and those
# tests, in build-tsan/ (the "tsan" preset); any report fails the run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
cmake --preset tsan > /dev/null
cmake --build --preset tsan -j "$(nproc)"
# No suppressions: a report anywhere, the plug-in or the test, is a failure.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
build-tsan/tests/threads/test_threads --gtest_brief=1
build-tsan/tests/mixer/test_mixer --gtest_brief=1
