#!/usr/bin/env bash
# Runs every test of the project on a fresh machine: installs what is missing,
# builds, runs the unit and host tests, then every extra stage in scripts/test.d
# (in name order). Each step prints its start and its length ("=== NAME: N s");
# the first failure stops the run and names its step.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
started=$SECONDS

# step NAME COMMAND...: runs one step of the run.
step() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== $name (at $((start - started)) s)"
    "$@" || status=$?
    step_done "$name" "$start" "$status"
}

# step_done NAME START STATUS: says how long the step took, or stops the run
# if it failed.
step_done() {
    if (($3 != 0)); then
        echo "=== $1 FAILED (exit $3) after $((SECONDS - $2)) s" >&2
        exit "$3"
    fi
    echo "=== $1: $((SECONDS - $2)) s"
}

step install-deps bash scripts/install-deps.sh
jobs=$(nproc)

step configure cmake --preset default
# The other platforms' libraries, which the Unity package test packs, build
# beside the default build: their configure steps and Zig's links leave
# cores idle. Their output is shown once both are done; a run that stops
# early stops them too (they run in a process group of their own).
platforms_log=build/platforms.log
platforms_start=$SECONDS
echo "=== build-platforms, beside the build (at $((platforms_start - started)) s)"
setsid bash scripts/build-platforms.sh > "$platforms_log" 2>&1 &
platforms=$!
trap 'kill -- "-$platforms" 2> /dev/null || true' EXIT
step build cmake --build --preset default -j "$jobs"
platforms_status=0
wait "$platforms" || platforms_status=$?
trap - EXIT
cat "$platforms_log"
step_done build-platforms "$platforms_start" "$platforms_status"
step ctest ctest --preset default -j "$jobs"

for stage in scripts/test.d/*.sh; do
    [[ -e "$stage" ]] || continue
    step "$(basename "$stage")" bash "$stage"
done
echo "=== all steps passed in $((SECONDS - started)) s"
