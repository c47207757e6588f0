# Sourced by the stages of scripts/test.d: a time bound for the steps that can
# hang, runs side by side, and the tally of GoogleTest programs' results, printed as
# "NAME: P passed, F failed, S skipped" lines (what CI reads).
# Usage: source scripts/stage-helpers.sh

# stage_timeout SECONDS WHAT COMMAND...: runs COMMAND, killed with everything it
# started after SECONDS; a run stopped so says which step hung.
stage_timeout() {
    local seconds=$1 what=$2 status=0
    shift 2
    timeout --kill-after=30 "$seconds" "$@" || status=$?
    if ((status == 124 || status == 137)); then
        echo "$what: timed out after $seconds s" >&2
    fi
    return "$status"
}

# beside LOG COMMAND...: starts COMMAND in the background, its output in LOG
# and, once it ends, its exit status in LOG.status; waits first while
# $(nproc) of them run. For programs that keep one core busy each (under qemu
# or wine): the stage waits for them all, then reads each log in turn.
beside() {
    local log=$1
    shift
    rm -f "$log.status"
    while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
    { local status=0; "$@" > "$log" 2>&1 || status=$?; echo "$status" > "$log.status"; } &
}

# beside_status LOG: the exit status of the run that beside started with LOG
# (after a wait for all of them); a run without one counts as failed.
beside_status() {
    cat "$1.status" 2> /dev/null || echo 1
}

gtest_passed=0 gtest_failed=0 gtest_skipped=0
gtest_broken=()
gtest_reasons=()

# gtest_tally NAME LOG STATUS: counts one program's results from its brief log
# (--gtest_brief=1) and exit status, prints its line and adds it to the totals.
# A program that failed, exited non-zero or never printed its summary is
# broken: its log is shown and it counts as failed.
gtest_tally() {
    local name=$1 log=$2 status=$3 p f s
    p=$(gtest_count PASSED "$log") f=$(gtest_count FAILED "$log") s=$(gtest_count SKIPPED "$log")
    echo "$name: ${p:-0} passed, ${f:-0} failed, ${s:-0} skipped"
    gtest_passed=$((gtest_passed + ${p:-0})) gtest_failed=$((gtest_failed + ${f:-0}))
    gtest_skipped=$((gtest_skipped + ${s:-0}))
    # In brief mode a skip prints "file:line: Skipped" and its reason below.
    local reason
    while IFS= read -r reason; do
        gtest_reasons+=("$name: $reason")
    done < <(awk '/: Skipped$/ { where = $1; getline reason; print where " " reason }' "$log")
    if ((status != 0 || ${f:-0} != 0)) || [[ -z "$p" ]] || ! grep -q '^\[==========\]' "$log"; then
        gtest_broken+=("$name")
        ((${f:-0} > 0)) || gtest_failed=$((gtest_failed + 1))
        cat "$log" >&2
    fi
}

# gtest_count WORD LOG: the number on gtest's "[  WORD  ] N tests" line.
gtest_count() {
    sed -n "s/^\[ *$1 *\] \([0-9]*\) tests\?[.,].*/\1/p" "$2" | head -n 1
}

# gtest_verdict: lists the skips with their reasons and the broken programs;
# fails when there is one.
gtest_verdict() {
    if ((${#gtest_reasons[@]})); then
        echo "skipped, and why:"
        printf '%s\n' "${gtest_reasons[@]}" | sort | uniq -c | sed 's/^/  /'
    fi
    if ((${#gtest_broken[@]})); then
        echo "failing: ${gtest_broken[*]}" >&2
        return 1
    fi
}

# gtest_totals WHAT: the line of the totals, then the verdict.
gtest_totals() {
    echo "$1: $gtest_passed passed, $gtest_failed failed, $gtest_skipped skipped"
    gtest_verdict
}
