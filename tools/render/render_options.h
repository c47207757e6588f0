#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render_loop.h"

// What the command line asks for.
struct RenderOptions {
    std::string outputPath = "out/render.wav";
    std::string pluginPath;
    // Empty: the embedded default score.
    std::string midiPath;
    // Empty: a constant 1.0 on every channel.
    std::string inputPath;
    // Unset: as long as the music (plus a tail) or the input file.
    std::optional<double> seconds;
    int sampleRate = 48000;
    int blockSize = 512;
    int gridPhase = 0;
    int channels = 2;
    int voices = 4;
    bool pcm16 = false;
    bool showHelp = false;
    // --set INDEX=VALUE, in command-line order.
    std::vector<ParameterWrite> parameterWrites;
};

// Parses the arguments after the program name; throws std::invalid_argument
// with a message for the user on a bad or unknown option.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments, const std::string& defaultPlugin);

// Reads "INDEX=VALUE": a whole number, "=", a finite number, nothing else.
// Throws std::invalid_argument otherwise.
ParameterWrite parseParameterWrite(const std::string& text);

std::string renderUsage();
