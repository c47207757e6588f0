#!/usr/bin/env bash
# Seeded differential sessions: voices in lanes against voice by voice, on
# every copy of the hot loops this CPU runs, through host blocks of 0 to 9
# channels, in-place and overlapping buffers, non-finite and denormal inputs.
# Two processes of ZELVO_DIFFERENTIAL_SESSIONS sessions each (10000 by
# default, about a minute on two cores; set it higher for a longer run on
# demand), each on its own seeds. Any mismatch fails the stage and names the
# seed that replays it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
sessions=${ZELVO_DIFFERENTIAL_SESSIONS:-10000}
source scripts/stage-helpers.sh
# A quarter of an hour for the default run, more for longer ones.
limit=$((sessions > 10000 ? 900 * sessions / 10000 : 900))

cmake --build --preset default --target lane_differential -j "$(nproc)" > /dev/null
program=build/tests/differential/lane_differential
log=build/lane_differential
status=0
# Standard output carries the instrument's steal lines: discarded.
stage_timeout "$limit" "differential, seeds from 1000000" "$program" 1000000 "$sessions" > /dev/null 2> "$log.1" &
first=$!
stage_timeout "$limit" "differential, seeds from 2000000" "$program" 2000000 "$sessions" > /dev/null 2> "$log.2" &
second=$!
wait "$first" || status=1
wait "$second" || status=1
cat "$log.1" "$log.2"
exit "$status"
