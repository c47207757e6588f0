#!/usr/bin/env bash
# Valgrind's memcheck over the tests that cross the C boundary, in the plain
# build: the host-side suite and a short validator run. About a minute on one
# core. ZELVO_MEMCHECK=0 skips it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
if [[ "${ZELVO_MEMCHECK:-1}" == 0 ]]; then
    echo "memcheck skipped (ZELVO_MEMCHECK=0)"
    exit 0
fi
cmake --build build -j "$(nproc)" --target test_abi validate
# The suite counts allocations with a malloc and operator new of its own:
# valgrind keeps to the C and C++ runtimes' allocators so those still count.
memcheck=(valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect
          --soname-synonyms=somalloc=nouserintercepts --suppressions=scripts/test.d/memcheck.supp -q)
start=$SECONDS
"${memcheck[@]}" build/tests/abi/test_abi --gtest_brief=1
"${memcheck[@]}" build/tools/validate/validate --iterations 20 --cycles 50 --crowd 8
echo "memcheck: $((SECONDS - start)) s"
