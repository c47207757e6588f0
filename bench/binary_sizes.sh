#!/usr/bin/env bash
# The size of each platform's plug-in as built and as shipped stripped, in
# bytes. Reads the builds in place: the Linux x64 one of the default preset
# (cmake --build --preset default) and the others of
# scripts/build-platforms.sh. Strips copies in a scratch folder; the builds
# stay as they are. A binary that is not built is reported missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mach_strip=$(command -v llvm-strip || command -v llvm-strip-14 || true)
lipo=$(command -v llvm-lipo || command -v llvm-lipo-14 || true)

printf '%-24s %10s %10s\n' binary built stripped
# measure NAME FILE STRIP-COMMAND...
measure() {
    local name=$1 file=$2
    shift 2
    if [[ ! -f $file ]]; then
        printf '%-24s %10s %10s\n' "$name" missing -
        return
    fi
    local copy="$scratch/$name"
    cp "$file" "$copy"
    "$@" "$copy"
    printf '%-24s %10d %10d\n' "$name" "$(stat -c %s "$file")" "$(stat -c %s "$copy")"
}

measure linux-x64.so build/libZelvoPlugin_kavrel.so strip
measure linux-arm64.so build-linux-arm64/libZelvoPlugin_kavrel.so aarch64-linux-gnu-strip
measure windows-x64.dll build-windows-x64/ZelvoPlugin_kavrel.dll x86_64-w64-mingw32-strip
measure macos-arm64.dylib build-macos-arm64/libZelvoPlugin_kavrel.dylib "$mach_strip"
measure macos-x86_64.dylib build-macos-x86_64/libZelvoPlugin_kavrel.dylib "$mach_strip"
# The universal dylib stripped is the two stripped slices merged again.
if [[ -f build-macos/libZelvoPlugin_kavrel.dylib && -f $scratch/macos-arm64.dylib && -f $scratch/macos-x86_64.dylib ]]; then
    "$lipo" -create -output "$scratch/universal.dylib" "$scratch/macos-arm64.dylib" "$scratch/macos-x86_64.dylib"
    printf '%-24s %10d %10d\n' macos-universal.dylib "$(stat -c %s build-macos/libZelvoPlugin_kavrel.dylib)" \
        "$(stat -c %s "$scratch/universal.dylib")"
else
    printf '%-24s %10s %10s\n' macos-universal.dylib missing -
fi
