#!/usr/bin/env bash
# The test stages' shared helpers on made-up runs: a program that fails, one
# that dies before its summary and one that exits non-zero must each fail the
# verdict, a clean run must pass it, a step past its bound must be stopped
# and named, and runs side by side must each keep their output and status.
# Usage: stage_helpers_test.sh HELPERS SCRATCH
set -uo pipefail
helpers=$1 scratch=$2
mkdir -p "$scratch"
problems=0
expect() { [[ "$2" == "$3" ]] || { echo "$1: expected [$2], got [$3]"; problems=$((problems + 1)); }; }

clean="[==========] 3 tests from 1 test suite ran. (1 ms total)
[  PASSED  ] 2 tests.
[  SKIPPED ] 1 test, listed below:"
failing="[==========] 3 tests from 1 test suite ran. (1 ms total)
[  PASSED  ] 2 tests.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Suite.claim"
printf '%s\n' "$clean" > "$scratch/clean.log"
printf 'a_test.cpp:12: Skipped\nno such device here\n%s\n' "$clean" > "$scratch/skipping.log"
printf '%s\n' "$failing" > "$scratch/failing.log"
printf '[ RUN      ] Suite.claim\nSegmentation fault\n' > "$scratch/crashed.log"

# verdict STATUS LOG...: each program's line, the totals line and whether the
# verdict passed, on one line.
verdict() {
    (
        source "$helpers"
        status=$1
        shift
        for log in "$@"; do gtest_tally "$(basename "$log" .log)" "$log" "$status" 2> /dev/null; done
        gtest_totals total 2> /dev/null | grep '^total:'
        gtest_verdict > /dev/null 2>&1 && echo passes || echo fails
    ) | tr '\n' ' '
}
expect "a clean run" \
    "clean: 2 passed, 0 failed, 1 skipped skipping: 2 passed, 0 failed, 1 skipped total: 4 passed, 0 failed, 2 skipped passes " \
    "$(verdict 0 "$scratch/clean.log" "$scratch/skipping.log")"
expect "a failed test" \
    "clean: 2 passed, 0 failed, 1 skipped failing: 2 passed, 1 failed, 0 skipped total: 4 passed, 1 failed, 1 skipped fails " \
    "$(verdict 0 "$scratch/clean.log" "$scratch/failing.log")"
expect "a program dead before its summary" "crashed: 0 passed, 0 failed, 0 skipped total: 0 passed, 1 failed, 0 skipped fails " \
    "$(verdict 139 "$scratch/crashed.log")"
expect "a clean log with a non-zero exit" "clean: 2 passed, 0 failed, 1 skipped total: 2 passed, 1 failed, 1 skipped fails " \
    "$(verdict 1 "$scratch/clean.log")"
expect "a skip's reason" "skipped, and why:
        1 skipping: a_test.cpp:12: no such device here" \
    "$(source "$helpers"; gtest_tally skipping "$scratch/skipping.log" 0 > /dev/null; gtest_verdict)"

message=$(source "$helpers"; stage_timeout 1 "the stuck step" sleep 30 2>&1; echo "status $?")
expect "a step past its bound" "the stuck step: timed out after 1 s
status 124" "$message"
expect "a step within its bound" "status 3" "$(source "$helpers"; stage_timeout 30 "quick" bash -c 'exit 3'; echo "status $?")"

# Runs side by side: each one's output and exit status, read after they all ended.
statuses=$(source "$helpers"
    beside "$scratch/first" bash -c 'sleep 1; echo first; exit 3'
    beside "$scratch/second" bash -c 'echo second'
    wait
    echo "$(cat "$scratch/first") $(beside_status "$scratch/first") $(cat "$scratch/second") $(beside_status "$scratch/second")" \
         "$(beside_status "$scratch/never-started")")
expect "runs side by side" "first 3 second 0 1" "$statuses"

((problems == 0)) && echo "stage helpers: every case as expected"
exit $((problems != 0))
