/*
 * Turns command-line text into a RenderOptions, refusing bad input with std::invalid_argument
 * before any rendering starts. readOptions matches option names to small handlers, each of which
 * converts its value and stores it in the options being built. Limits on a single value are
 * checked inside its handler; rules that involve the final state of several options wait until all
 * of them have been read.
 */
#include "render_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "command_line.h"

namespace {

// Accepts the text only if strtol consumed all of it: "12x" stops at the x and "abc" at its first
// letter, and both are refused. The caller's limits must fit an int, because the value is narrowed
// after the check.
int parseInt(const std::string& option, const std::string& text, long low, long high)
{
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: nothing is read and `end` already points at the
    // terminator, which looks like success.
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) {
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not '" + text + "'");
    }
    return static_cast<int>(value);
}

// The finite test is what stops "nan", which strtod reads and which would pass both comparisons.
// At the highest rate the limit gives 86400 * 768000, about 6.6e10 frames, well within what a
// double holds exactly.
double parseSeconds(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // A day is far beyond any demo and keeps the frame count exact.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0.0 || value > 86400.0) {
        throw std::invalid_argument("--seconds needs a duration above 0 and up to 86400, not '" + text + "'");
    }
    return value;
}

}  // namespace

// Splits at the first equals sign and converts both halves strictly. "3=-6.5" gives index 3 and
// value -6.5, while "3=4=5" fails because the value "4=5" is not read to its end. A negative index
// passes, since only the int range is checked here.
ParameterWrite parseParameterWrite(const std::string& text)
{
    const size_t equals = text.find('=');
    const auto malformed = [&text]() {
        return std::invalid_argument("--set needs INDEX=VALUE (a whole number and a finite number), not '" + text +
                                     "'");
    };
    // Both halves are known to be non-empty after this, so the conversions below need no test for
    // empty text.
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) throw malformed();
    // The number readers skip leading blanks; a parameter write has none.
    if (std::isspace(static_cast<unsigned char>(text[0])) ||
        std::isspace(static_cast<unsigned char>(text[equals + 1]))) {
        throw malformed();
    }
    const std::string indexText = text.substr(0, equals);
    const std::string valueText = text.substr(equals + 1);

    errno = 0;
    char* end = nullptr;
    const long index = std::strtol(indexText.c_str(), &end, 10);
    // Where long is wider than int the explicit limits matter: 4294967296 fits a 64-bit long and
    // would otherwise be cut to index 0.
    if (*end != '\0' || errno != 0 || index < INT_MIN || index > INT_MAX) throw malformed();
    errno = 0;
    const float value = std::strtof(valueText.c_str(), &end);
    // The errno test refuses values too large for a float, and isfinite refuses a written "inf" or
    // "nan", which set no error.
    if (*end != '\0' || errno != 0 || !std::isfinite(value)) throw malformed();

    ParameterWrite write;
    write.index = static_cast<int>(index);
    write.value = value;
    return write;
}

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments, const std::string& defaultPlugin)
{
    RenderOptions options;
    options.pluginPath = defaultPlugin;
    // Makes a handler for one whole-number option. The name and limits are captured by value
    // because they are parameters that end when this call returns; `into` refers to a field of
    // `options`, which outlives the handlers.
    const auto number = [](const char* option, int& into, long low, long high) {
        return [option, &into, low, high](const std::string& value) { into = parseInt(option, value, low, high); };
    };
    options.showHelp = readOptions(
        arguments,
        {
            {"--out", [&](const std::string& value) { options.outputPath = value; }},
            {"--plugin", [&](const std::string& value) { options.pluginPath = value; }},
            {"--midi", [&](const std::string& value) { options.midiPath = value; }},
            {"--input", [&](const std::string& value) { options.inputPath = value; }},
            {"--set", [&](const std::string& value) { options.parameterWrites.push_back(parseParameterWrite(value)); }},
            {"--seconds", [&](const std::string& value) { options.seconds = parseSeconds(value); }},
            {"--rate", number("--rate", options.sampleRate, 1, 768000)},
            {"--block", number("--block", options.blockSize, 1, 65536)},
            {"--grid-phase", number("--grid-phase", options.gridPhase, 0, 65535)},
            {"--channels", number("--channels", options.channels, 1, 64)},
            {"--voices", number("--voices", options.voices, 0, 1024)},
            {"--format",
             [&](const std::string& value) {
                 // Checked before the assignment, as comparing with "pcm16" alone would turn any
                 // misspelling into float.
                 if (value != "float" && value != "pcm16")
                     throw std::invalid_argument("--format is float or pcm16, not '" + value + "'");
                 options.pcm16 = value == "pcm16";
             }},
        });
    // The field starts with a default name, so this is reached only when --out was given an empty
    // value.
    if (options.outputPath.empty()) throw std::invalid_argument("--out needs a file name");
    // Compared after all options are read, so the order on the command line does not matter:
    // --grid-phase 600 is refused with the default 512-frame buffer but accepted with --block 1024
    // on either side of it. bufferEnd relies on this limit to place the first buffer's end after
    // frame 0.
    if (options.gridPhase >= options.blockSize) {
        throw std::invalid_argument("--grid-phase needs a whole number below --block (" +
                                    std::to_string(options.blockSize) + "), not '" +
                                    std::to_string(options.gridPhase) + "'");
    }
    return options;
}

// The defaults and ranges in this text are written by hand. Change them together with the initial
// values in RenderOptions and the limits in parseRenderOptions.
std::string renderUsage()
{
    return "usage: render [options]\n"
           "Plays a score through the plug-in's note functions and writes what it renders to a WAV file.\n"
           "By default the score is a built-in phrase and the input a constant 1.0 on every channel.\n"
           "  --out FILE       WAV file to write (default out/render.wav)\n"
           "  --midi FILE      play this Standard MIDI File instead of the built-in phrase\n"
           "  --input FILE     ring-modulate this sound file instead of the constant input;\n"
           "                   the render then runs at the file's sample rate\n"
           "  --set I=V        write V to parameter I after init, before the first block (repeatable);\n"
           "                   the volume starts with headroom for every voice, which --set overrides\n"
           "  --seconds S      length in seconds (default: the score plus a 1 s tail,\n"
           "                   or the input file's length)\n"
           "  --rate R         sample rate in Hz, 1..768000 (default 48000)\n"
           "  --block N        frames per DSP buffer, 1..65536 (default 512); the buffers keep a\n"
           "                   fixed grid from the first frame and are cut where an event falls\n"
           "  --grid-phase P   the first frame falls P frames into a buffer, 0..N-1 (default 0):\n"
           "                   a player started mid-buffer\n"
           "  --channels C     host channels, 1..64 (default 2)\n"
           "  --voices V       voices of the instrument, 0..1024 (default 4)\n"
           "  --format F       float or pcm16 samples (default float)\n"
           "  --plugin PATH    plug-in library to load (default: the one built with this tool)\n";
}
