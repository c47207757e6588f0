#!/usr/bin/env bash
# Builds the macOS plug-in for both CPUs (presets macos-arm64 and macos-x86_64,
# with Zig's compiler) and merges them with llvm-lipo into one universal
# dylib: build-macos/libZelvoPlugin_kavrel.dylib, shipped stripped, its debug
# information beside it in a .dSYM. It is built and inspected here, never run:
# this machine has no macOS.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install.d/zig.sh

lipo=$(command -v llvm-lipo || command -v llvm-lipo-14) || { echo "llvm-lipo not found (Debian package llvm)" >&2; exit 1; }
slices=()
for arch in arm64 x86_64; do
    cmake --preset "macos-$arch" > /dev/null
    cmake --build --preset "macos-$arch" -j "$(nproc)" > /dev/null
    slices+=("build-macos-$arch/libZelvoPlugin_kavrel.dylib")
done
mkdir -p build-macos
"$lipo" -create -output build-macos/libZelvoPlugin_kavrel.dylib "${slices[@]}"
# The slices' debug information, merged the same way, for symbolising crash
# reports of the universal dylib: build-macos/libZelvoPlugin_kavrel.dylib.dSYM.
dsym=build-macos/libZelvoPlugin_kavrel.dylib.dSYM
rm -rf "$dsym"
mkdir -p "$dsym/Contents/Resources/DWARF"
cp "${slices[0]}.dSYM/Contents/Info.plist" "$dsym/Contents/"
"$lipo" -create -output "$dsym/Contents/Resources/DWARF/libZelvoPlugin_kavrel.dylib" \
    "${slices[@]/%/.dSYM/Contents/Resources/DWARF/libZelvoPlugin_kavrel.dylib}"
echo "build-macos/libZelvoPlugin_kavrel.dylib"
