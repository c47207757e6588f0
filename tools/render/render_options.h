#pragma once

#include <string>
#include <vector>

// What the command line asks for.
struct RenderOptions {
    std::string outputPath = "out/render.wav";
    std::string pluginPath;
    double seconds = 4.0;
    int sampleRate = 48000;
    int blockSize = 512;
    int channels = 2;
    int voices = 1;
    bool pcm16 = false;
    bool showHelp = false;
};

// Parses the arguments after the program name; throws std::invalid_argument
// with a message for the user on a bad or unknown option.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments, const std::string& defaultPlugin);

std::string renderUsage();
