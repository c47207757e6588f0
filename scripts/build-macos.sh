#!/usr/bin/env bash
# Builds the macOS plug-in and the mixer library for both CPUs (presets
# macos-arm64 and macos-x86_64, with Zig's compiler) and merges each with
# llvm-lipo into one universal dylib: build-macos/libZelvoPlugin_kavrel.dylib
# and build-macos/libAudioPluginZelvoKavrel.dylib, shipped stripped, their
# debug information beside them in .dSYMs. They are built and inspected here,
# never run: this machine has no macOS. Prints the plain plug-in's path last.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install.d/zig.sh

lipo=$(command -v llvm-lipo || command -v llvm-lipo-14) || { echo "llvm-lipo not found (Debian package llvm)" >&2; exit 1; }
for arch in arm64 x86_64; do
    cmake --preset "macos-$arch" > /dev/null
    cmake --build --preset "macos-$arch" -j "$(nproc)" > /dev/null
done
mkdir -p build-macos
for library in libAudioPluginZelvoKavrel.dylib libZelvoPlugin_kavrel.dylib; do
    slices=(build-macos-arm64/$library build-macos-x86_64/$library)
    "$lipo" -create -output "build-macos/$library" "${slices[@]}"
    # The slices' debug information, merged the same way, for symbolising
    # crash reports of the universal dylib: build-macos/$library.dSYM.
    dsym=build-macos/$library.dSYM
    rm -rf "$dsym"
    mkdir -p "$dsym/Contents/Resources/DWARF"
    cp "${slices[0]}.dSYM/Contents/Info.plist" "$dsym/Contents/"
    "$lipo" -create -output "$dsym/Contents/Resources/DWARF/$library" \
        "${slices[@]/%/.dSYM/Contents/Resources/DWARF/$library}"
    echo "build-macos/$library"
done
