#!/usr/bin/env bash
# Builds the plug-in and renders the demo on a fresh machine: installs what is
# missing, builds libZelvoPlugin_kavrel.so and the render host in build/, then
# plays the built-in phrase on four voices into out/demo.wav, draws its
# spectrogram into out/demo.png, and packs the Unity package with the plug-in
# for Windows x64, Linux x64 and arm64 and macOS (building those libraries
# too). The plug-in's voice-steal lines and the render's summary lines are
# printed as it goes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

cmake --preset default
cmake --build --preset default -j "$(nproc)" --target ZelvoPlugin_kavrel render

mkdir -p out
build/tools/render/render --out out/demo.wav

# A spectrogram of the render, so the phrase, its chords and the steals can be
# seen without reading numbers: one line per sounding voice, up to 1 kHz.
sox -V1 out/demo.wav -n remix 1 rate 2k spectrogram -x 1200 -y 513 -z 70 \
    -t "Zelvo kavrel demo: the built-in phrase on four voices" -c "out/demo.wav, left channel" -o out/demo.png
echo "out/demo.png: spectrogram of the render"

# The Unity package, ready for "Add package from tarball" (needs npm, which
# this kind of machine has), with the plug-in for every desktop platform: the
# libraries of the others (not their tests) are built for it first.
if command -v npm > /dev/null; then
    bash scripts/build-platforms.sh
    cmake --build --preset default --target unity_package > /dev/null
    echo "Unity package: $(ls build/unity/com.zelvo.kavrel-*.tgz)"
fi
