#!/usr/bin/env bash
# Shows that the iOS archive carries the hot loops' copies that the Linux arm64
# build runs, and proves bit-exact under qemu: each source that picks a copy
# (those that include dsp/render_path.h) compiled from the same file with
# - the same arithmetic flags: -ffp-contract=off and -fno-fast-math, none
#   overridden later on the line, -std=c++17;
# - the same decision: every macro that the plug-in's sources test, or that
#   steers the arithmetic, defined alike (read with -dM -E from each build's
#   own compile command);
# and the copies left in the objects (their local symbols) named alike, the
# baseline ones alone: no AVX2 copy and no CPU probe is there to be chosen.
# Usage: check_lanes.sh IOS_BUILD LINUX_ARM64_BUILD IOS_DEBUG_ARCHIVE
#   (both builds configured with CMAKE_EXPORT_COMPILE_COMMANDS=ON, the Linux
#   one with its zelvo_dsp, zelvo_generated and zelvo_poly libraries built)
set -euo pipefail
ios=$1 linux=$2 archive=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/ios/macho_tools.sh"
failures=0
fail() { echo "FAIL: $*" >&2 && failures=$((failures + 1)); }

sources=$(cd "$root" && grep -l '#include "dsp/render_path.h"' dsp/*.cpp generated/*.cpp poly/*.cpp)
[[ -n "$sources" ]] || fail "no source picks a copy of the hot loops"
tested=$(cd "$root" && grep -rhoE '^\s*#\s*(if|ifdef|ifndef|elif)\b.*' --include=*.cpp --include=*.h \
             dsp generated poly host json params platform ui include |
         grep -oE '\b[A-Za-z_][A-Za-z0-9_]*\b' | grep -vE '^(if|ifdef|ifndef|elif|defined)$' | sort -u)
macros=$(printf '%s\n' $tested __aarch64__ __ARM_NEON __x86_64__ __SSE2__ __AVX2__ __FMA__ __FAST_MATH__ \
             __FINITE_MATH_ONLY__ __FLT_EVAL_METHOD__ | sort -u)
# What differs between the two platforms by design, and steers no arithmetic.
platform_macros='^(__APPLE__|MSG_NOSIGNAL)='

# A source's compile command in a build, one argument per line.
command_of() {
    python3 - "$1/compile_commands.json" "$root/$2" <<'PY'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"] == sys.argv[2]:
        print("\n".join(entry.get("arguments") or shlex.split(entry["command"])))
        break
PY
}
# The value of each macro after the whole source, "-" where undefined.
decisions() {
    local -a arguments=()
    mapfile -t arguments <<<"$1"
    local -a preprocess=()
    local skip=0
    for argument in "${arguments[@]}"; do
        ((skip)) && skip=0 && continue
        case $argument in
            -o) skip=1 ;;
            -c) ;;
            *) preprocess+=("$argument") ;;
        esac
    done
    local defined
    defined=$("${preprocess[@]}" -dM -E)
    while read -r macro; do
        value=$(awk -v m="$macro" '$1 == "#define" && $2 == m { $1 = ""; $2 = ""; print substr($0, 3); found = 1 } END { if (!found) print "-" }' <<<"$defined")
        echo "$macro=${value:-(empty)}"
    done <<<"$macros"
}
last_of() { grep -E "^$1" <<<"$2" | tail -n 1; }

for source in $sources; do
    ios_command=$(command_of "$ios" "$source")
    linux_command=$(command_of "$linux" "$source")
    [[ -n "$ios_command" && -n "$linux_command" ]] || { fail "$source: no compile command in both builds"; continue; }
    for build in ios linux; do
        command_var=${build}_command
        command=${!command_var}
        [[ $(last_of -ffp-contract= "$command") == -ffp-contract=off ]] || fail "$source ($build): floating-point contraction is not off"
        [[ $(last_of '-f(no-)?fast-math' "$command") == -fno-fast-math ]] || fail "$source ($build): fast-math is not off"
        [[ $(last_of -std= "$command") == -std=c++17 ]] || fail "$source ($build): not C++17"
        ! grep -q -x -E -e '-Ofast|-ffinite-math-only|-funsafe-math-optimizations|-ffp-model=fast' <<<"$command" ||
            fail "$source ($build): an unsafe arithmetic flag"
    done
    ios_decisions=$(decisions "$ios_command")
    linux_decisions=$(decisions "$linux_command")
    ios_decisions=$(grep -v -E "$platform_macros" <<<"$ios_decisions")
    linux_decisions=$(grep -v -E "$platform_macros" <<<"$linux_decisions")
    differences=$(diff <(echo "$ios_decisions") <(echo "$linux_decisions") | grep '^[<>]' || true)
    echo "$source: $(tr '\n' ' ' <<<"$ios_decisions")"
    [[ -z "$differences" ]] || fail "$source decides otherwise on iOS than on Linux arm64: $(tr '\n' ' ' <<<"$differences")"
done

# The copies of the hot loops the objects keep as functions of their own.
copies() { grep -oE '[A-Za-z0-9_]*(Baseline|Avx2|cpuRunsAvx2)[A-Za-z0-9_]*' | sed -E 's/^_?_?Z?N?[0-9]*_GLOBAL__N_1[0-9]*//' | sort -u; }
ios_copies=$("$nm" "$archive" | copies)
linux_copies=$(for library in zelvo_dsp zelvo_generated zelvo_poly; do "$nm" "$linux/lib$library.a"; done | copies)
echo "copies kept: iOS $(echo $ios_copies), Linux arm64 $(echo $linux_copies)"
[[ "$ios_copies" == "$linux_copies" ]] || fail "the copies differ between iOS and Linux arm64"
if grep -q -E 'Avx2' <<<"$ios_copies"; then fail "the iOS archive carries an AVX2 copy"; fi
[[ -n "$ios_copies" ]] || fail "no copy of the hot loops found in $archive: is it the archive with its debug information?"

((failures == 0)) && echo "the iOS archive takes the hot loops' copies of the Linux arm64 build, with the same arithmetic flags"
((failures == 0))
