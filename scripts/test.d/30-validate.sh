#!/usr/bin/env bash
# The validator host over the plain build's plug-in, with more sessions than
# its CTest run and a seed of its own. Overrides for longer runs on demand:
# ZELVO_VALIDATE_SEED, ZELVO_VALIDATE_ITERATIONS, ZELVO_VALIDATE_CYCLES.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
validate=build/tools/validate/validate
[[ -x "$validate" ]] || cmake --build build -j "$(nproc)" --target validate
start=$SECONDS
"$validate" --seed "${ZELVO_VALIDATE_SEED:-20261220}" \
            --iterations "${ZELVO_VALIDATE_ITERATIONS:-3000}" \
            --cycles "${ZELVO_VALIDATE_CYCLES:-1000}" --crowd 128
echo "validator: $((SECONDS - start)) s"
