#!/usr/bin/env bash
# Runs every test of the project on a fresh machine: installs what is missing,
# builds, runs the unit and host tests, then every extra stage in scripts/test.d
# (in name order). Stops at the first failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset default
cmake --build --preset default -j "$jobs"
# The other platforms' libraries, which the Unity package test packs.
bash scripts/build-platforms.sh
ctest --preset default -j "$jobs"

for stage in scripts/test.d/*.sh; do
    [[ -e "$stage" ]] || continue
    echo "=== $(basename "$stage")"
    bash "$stage"
done
