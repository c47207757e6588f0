#!/usr/bin/env bash
# Copies the plug-in's native binaries into the staged package, each from the
# build that made it; a missing one stops the packing with what to run.
# Usage: stage_binaries.sh STAGE PACKAGE_PATH=BUILT_FILE...
set -euo pipefail
stage=$1
shift
missing=0
for pair in "$@"; do
    built=${pair#*=}
    if [[ ! -f "$built" ]]; then
        echo "the Unity package needs $built (${pair%%=*}); build it with: bash scripts/build-platforms.sh" >&2
        missing=1
    fi
done
((missing == 0)) || exit 1
for pair in "$@"; do
    mkdir -p "$stage/$(dirname "${pair%%=*}")"
    cp "${pair#*=}" "$stage/${pair%%=*}"
done
