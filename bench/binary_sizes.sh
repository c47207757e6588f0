#!/usr/bin/env bash
# The size of each platform's plug-in as shipped (the builds strip it after
# linking) and of the debug information kept beside it, in bytes. Reads the
# builds in place: the Linux x64 one of the default preset
# (cmake --build --preset default) and the others of
# scripts/build-platforms.sh. A binary that is not built is reported missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

printf '%-24s %10s %10s\n' binary shipped debug
# measure NAME FILE DEBUG-FILE-OR-FOLDER
measure() {
    local name=$1 file=$2 debug=$3
    if [[ ! -f $file ]]; then
        printf '%-24s %10s %10s\n' "$name" missing -
        return
    fi
    local debug_size=-
    [[ -e $debug ]] && debug_size=$(du -sb "$debug" | cut -f1)
    printf '%-24s %10d %10s\n' "$name" "$(stat -c %s "$file")" "$debug_size"
}

measure linux-x64.so build/libZelvoPlugin_kavrel.so build/libZelvoPlugin_kavrel.so.debug
measure linux-arm64.so build-linux-arm64/libZelvoPlugin_kavrel.so build-linux-arm64/libZelvoPlugin_kavrel.so.debug
measure windows-x64.dll build-windows-x64/ZelvoPlugin_kavrel.dll build-windows-x64/ZelvoPlugin_kavrel.dll.debug
measure windows-arm64.dll build-windows-arm64/ZelvoPlugin_kavrel.dll build-windows-arm64/ZelvoPlugin_kavrel.pdb
for slice in arm64 x86_64; do
    measure "macos-$slice.dylib" "build-macos-$slice/libZelvoPlugin_kavrel.dylib" \
        "build-macos-$slice/libZelvoPlugin_kavrel.dylib.dSYM"
done
measure macos-universal.dylib build-macos/libZelvoPlugin_kavrel.dylib build-macos/libZelvoPlugin_kavrel.dylib.dSYM
