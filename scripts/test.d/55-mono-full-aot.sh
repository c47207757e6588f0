#!/usr/bin/env bash
# The binding's mono test program under mono's full ahead-of-time mode, the
# way Unity's IL2CPP players run C#: no code may be compiled at run time.
# The program, its binding and every framework assembly they load are
# AOT-compiled into a work folder (each with a temp folder of its own) and run
# from there with MONO_PATH pointing at it; the mono processes the program
# starts run under full AOT too. Any "Attempting to JIT compile" fails the
# stage. The package's NUnit tests stay on the JIT (in ctest): NUnit's own
# reflection needs it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
source scripts/stage-helpers.sh
cores=$(nproc)
build=$root/build
work=$build/mono-full-aot

[[ -e "$build/CMakeCache.txt" ]] || cmake --preset default > /dev/null
cmake --build "$build" -j "$cores" --target unity_binding ZelvoPlugin_kavrel zelvo_reference_host render \
    zelvo_export_signatures > /dev/null

# The test program's command and environment as ctest runs it on the JIT.
mapfile -t command < <(ctest --test-dir "$build" --show-only=json-v1 -R '^unity_mono_binding$' | python3 -c '
import json, sys
test = json.load(sys.stdin)["tests"][0]
environment = [p["value"] for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"]
for line in (environment[0] if environment else []):
    print("env:" + line)
for word in test["command"]:
    print(word)')
environment=()
while [[ "${command[0]}" == env:* ]]; do
    environment+=("${command[0]#env:}")
    command=("${command[@]:1}")
done
mono=${command[0]}
program=$(printf '%s\n' "${command[@]}" | grep -m 1 '\.exe$')
framework=$(dirname "$(realpath "$(command -v "$mono")")")/../lib/mono/4.5

rm -rf "$work"
mkdir -p "$work/temp"
# The program and every assembly it references, found beside it or in the framework.
todo=("$program")
assemblies=()
while ((${#todo[@]})); do
    file=${todo[0]}
    todo=("${todo[@]:1}")
    name=$(basename "$file")
    [[ -e "$work/$name" ]] && continue
    cp "$file" "$work/"
    # Its debug symbols too, for line numbers in a failure's stack.
    [[ -e "$file.mdb" ]] && cp "$file.mdb" "$work/"
    assemblies+=("$name")
    while read -r reference; do
        for candidate in "$(dirname "$program")/$reference.dll" "$framework/$reference.dll" \
                         "$framework/Facades/$reference.dll"; do
            [[ -e "$candidate" ]] && { todo+=("$candidate"); continue 2; }
        done
        echo "full AOT: $name references $reference, found neither beside the program nor in $framework" >&2
        exit 1
    done < <(monodis --assemblyref "$file" | sed -n 's/^\tName=//p')
done

start=$SECONDS
pids=()
for name in "${assemblies[@]}"; do
    mkdir -p "$work/temp/$name"
    MONO_PATH=$work "$mono" --aot=full,temp-path="$work/temp/$name" "$work/$name" > "$work/temp/$name.log" 2>&1 &
    pids+=("$!")
    # At most one compile per core.
    while (($(jobs -rp | wc -l) >= cores)); do wait -n || true; done
done
failed=0
for i in "${!pids[@]}"; do
    wait "${pids[i]}" 2> /dev/null || true
    name=${assemblies[i]}
    if [[ ! -e "$work/$name.so" ]]; then
        cat "$work/temp/$name.log" >&2
        echo "full AOT: compiling $name failed" >&2
        failed=1
    fi
done
((failed == 0)) || exit 1
echo "full AOT: ${#assemblies[@]} assemblies compiled in $((SECONDS - start)) s (${assemblies[*]})"

# Every mono process, the program's children too, takes full AOT from
# MONO_ENV_OPTIONS; the children's errors are kept for the JIT check.
log=$work/run.log
children=$work/children.err
: > "$children"
cat > "$work/mono-full-aot" << EOF
#!/usr/bin/env bash
exec 2> >(tee -a "$children" >&2)
exec "$mono" "\$@"
EOF
chmod +x "$work/mono-full-aot"
arguments=()
for ((i = 1; i < ${#command[@]}; i++)); do
    word=${command[i]}
    [[ "$word" == "$program" ]] && word=$work/$(basename "$program")
    [[ "${command[i - 1]}" == --mono ]] && word=$work/mono-full-aot
    arguments+=("$word")
done

start=$SECONDS
status=0
(cd "$work" && stage_timeout 900 "full AOT stage, the test program" env "${environment[@]}" MONO_PATH="$work" \
    MONO_ENV_OPTIONS=--full-aot "$mono" "${arguments[@]}") > "$log" 2>&1 || status=$?
# The failed claims with what they said, and the tally.
awk '/^FAIL/ { shown = 1 } /^PASS/ { shown = 0 } shown || /^[0-9]+ passed, [0-9]+ failed$/' "$log"
if grep -q "Attempting to JIT compile" "$log" "$children"; then
    grep -h -m 5 "Attempting to JIT compile" "$log" "$children" >&2
    echo "full AOT: a method was compiled at run time" >&2
    status=1
fi
if ((status != 0)); then
    tail -n 40 "$log" >&2
    echo "full AOT: the test program failed (exit $status)" >&2
    exit 1
fi
echo "full AOT: the test program ran in $((SECONDS - start)) s"
