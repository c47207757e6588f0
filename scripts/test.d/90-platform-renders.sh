#!/usr/bin/env bash
# One score rendered on every platform built here, through the plug-in's C
# functions (tools/score_render), compared with the Linux x64 render sample
# by sample. Each platform is bit-exact against the formulas with its own
# maths library; the libraries differ in the last bit of some values, so:
#  - Linux arm64 (run under qemu) must be identical bit for bit;
#  - Windows x64 (run under wine, mingw-w64's maths) must stay within 1e-6.
# The arm64 render comes from the build of preset linux-arm64 (the one the
# arm64 test stage uses), run under qemu.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=$(nproc)
native="$root/build"
windows="$root/build-windows-x64"
arm64="$root/build-linux-arm64"
renders="$native/platform-renders"
windows_bound=1e-6
source "$root/scripts/stage-helpers.sh"
mkdir -p "$renders"

# Linux x64, the reference.
if [[ ! -e "$native/CMakeCache.txt" ]]; then
    (cd "$root" && cmake --preset default > /dev/null)
fi
cmake --build "$native" -j "$jobs" --target ZelvoPlugin_kavrel score_render render_compare > /dev/null
"$native/tools/score_render/score_render" "$native/libZelvoPlugin_kavrel.so" "$renders/linux-x64.f32" > /dev/null
compare="$native/tools/render_compare/render_compare"

# Windows x64 under wine.
if [[ ! -e "$windows/CMakeCache.txt" ]]; then
    (cd "$root" && cmake --preset windows-x64 > /dev/null)
fi
cmake --build "$windows" -j "$jobs" --target ZelvoPlugin_kavrel score_render > /dev/null
(
    source "$root/scripts/wine-prefix.sh" "$windows"
    stage_timeout 600 "platform renders, Windows x64 under wine" \
        wine "$windows/tools/score_render/score_render.exe" "$windows/ZelvoPlugin_kavrel.dll" \
        "$renders/windows-x64.f32" > /dev/null
)
echo "windows-x64 against linux-x64 (bound $windows_bound):"
"$compare" "$renders/linux-x64.f32" "$renders/windows-x64.f32" "$windows_bound"

# Linux arm64 under qemu: the plug-in and the renderer of the arm64 build.
(cd "$root" && cmake --preset linux-arm64 > /dev/null)
cmake --build "$arm64" -j "$jobs" --target ZelvoPlugin_kavrel score_render > /dev/null
stage_timeout 600 "platform renders, Linux arm64 under qemu" qemu-aarch64 -L /usr/aarch64-linux-gnu \
    "$arm64/tools/score_render/score_render" "$arm64/libZelvoPlugin_kavrel.so" "$renders/linux-arm64.f32" > /dev/null
echo "linux-arm64 against linux-x64 (identical):"
"$compare" "$renders/linux-x64.f32" "$renders/linux-arm64.f32" 0
