#!/usr/bin/env bash
# Builds the plug-in library and the mixer library (not the tests) for the
# platforms other than this machine's, for the Unity package: Linux arm64 (preset linux-arm64), the
# universal macOS dylib (scripts/build-macos.sh), the Windows x64 DLL (preset
# windows-x64), the Windows ARM64 DLL (preset windows-arm64) and the iOS
# static library (preset ios). Each lands in its preset's build folder, where
# the package target (unity/CMakeLists.txt) picks it up.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)

library() {
    cmake --preset "$1" > /dev/null
    cmake --build "$2" -j "$jobs" --target ZelvoPlugin_kavrel AudioPluginZelvoKavrel > /dev/null
    echo "$1: $2/$3 $2/$4"
}

library linux-arm64 build-linux-arm64 libZelvoPlugin_kavrel.so libAudioPluginZelvoKavrel.so
echo "macos-universal: $(bash scripts/build-macos.sh | tr '\n' ' ')"
if ! cmake --list-presets 2>/dev/null | grep -q '"windows-x64"'; then
    echo "no windows-x64 preset: the Windows DLL cannot be built, and the Unity package cannot be packed" >&2
    exit 1
fi
library windows-x64 build-windows-x64 ZelvoPlugin_kavrel.dll AudioPluginZelvoKavrel.dll
library windows-arm64 build-windows-arm64 ZelvoPlugin_kavrel.dll AudioPluginZelvoKavrel.dll
# iOS: one archive, the mixer effect's objects inside.
cmake --preset ios > /dev/null
cmake --build --preset ios -j "$jobs" > /dev/null
echo "ios: build-ios/libZelvoPlugin_kavrel.a"
