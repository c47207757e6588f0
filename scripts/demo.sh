#!/usr/bin/env bash
# Builds the plug-in and renders the demo on a fresh machine: installs only
# what the Linux build and the render need, builds libZelvoPlugin_kavrel.so
# and the render host in build-demo/ (no tests), then plays the built-in
# phrase on four voices into out/demo.wav and draws its spectrogram into
# out/demo.png. The plug-in's voice-steal lines and the render's summary lines
# are printed as it goes. The Unity package is scripts/package.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --demo

cmake --preset demo > /dev/null
cmake --build --preset demo -j "$(nproc)" > /dev/null

mkdir -p out
build-demo/tools/render/render --out out/demo.wav

# A spectrogram of the render, so the phrase, its chords and the steals can be
# seen without reading numbers: one line per sounding voice, up to 1 kHz.
sox -V1 out/demo.wav -n remix 1 rate 2k spectrogram -x 1200 -y 513 -z 70 \
    -t "Zelvo kavrel demo: the built-in phrase on four voices" -c "out/demo.wav, left channel" -o out/demo.png
echo "out/demo.png: spectrogram of the render"
