#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz, writes their seed corpora
# with the library's own writer, and runs each for a bounded time
# (ZELVO_FUZZ_SECONDS, 30 by default; set it higher for a longer run on
# demand) on ZELVO_FUZZ_WORKERS processes at once (one per core, at most 8),
# which share one corpus and pick up each other's finds. Any crash, sanitizer
# report or broken check fails the stage; the input that caused it is kept
# in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds=${ZELVO_FUZZ_SECONDS:-30}
jobs=$(nproc)
workers=${ZELVO_FUZZ_WORKERS:-$(( jobs < 8 ? jobs : 8 ))}
source scripts/stage-helpers.sh

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "$jobs"

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/fuzz/fuzz_corpus "$seeds"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in json_description_fuzzer:json parameter_metadata_fuzzer:metadata c_interface_fuzzer:calls; do
    fuzzer=${target%%:*}
    seed=${target##*:}
    corpus=build-fuzz/corpus/$fuzzer
    findings=build-fuzz/findings/$fuzzer
    rm -rf "$corpus" build-fuzz/$fuzzer.*.log
    mkdir -p "$corpus" "$findings"
    cp "$seeds/$seed"/* "$corpus"/
    # The plug-in prints a line per stolen voice: standard output is closed.
    pids=()
    for worker in $(seq "$workers"); do
        # libFuzzer stops itself at its time; the bound is for a fuzzer stuck past it.
        stage_timeout $((seconds + 300)) "fuzz, $fuzzer worker $worker" \
            build-fuzz/fuzz/$fuzzer -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
            -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
            > "build-fuzz/$fuzzer.$worker.log" 2>&1 &
        pids+=("$!")
    done
    result=ok
    for worker in $(seq "$workers"); do
        if ! wait "${pids[worker - 1]}"; then
            result=FAILED
            status=1
            tail -n 60 "build-fuzz/$fuzzer.$worker.log"
        fi
    done
    counts=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/$fuzzer.*.log)
    executions=$(echo "$counts" | awk '{ sum += $1 } END { print sum }')
    files=$(find "$corpus" -type f | wc -l)
    bytes=$(du -sb "$corpus" | cut -f1)
    echo "$fuzzer: $result, ${executions:-?} executions in ${seconds} s on $workers workers" \
         "($(echo $counts | tr ' ' '/') each), corpus $files inputs ($bytes bytes)," \
         "$(find "$seeds/$seed" -type f | wc -l) seeds"
done
exit "$status"
