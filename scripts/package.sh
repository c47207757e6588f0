#!/usr/bin/env bash
# Packs the Unity package (build/unity/com.zelvo.kavrel-*.tgz, for "Add
# package from tarball") with the plug-in for every platform it carries:
# installs what the cross builds need, builds the libraries of the other
# platforms (not their tests) and packs them with this machine's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake --preset default > /dev/null
cmake --build --preset default -j "$(nproc)" --target ZelvoPlugin_kavrel AudioPluginZelvoKavrel > /dev/null
bash scripts/build-platforms.sh
cmake --build --preset default --target unity_package > /dev/null
echo "Unity package: $(ls build/unity/com.zelvo.kavrel-*.tgz)"
