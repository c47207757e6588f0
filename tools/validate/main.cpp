// validate: drives the built plug-in through its C entry points the way a
// careless or hostile host might, and checks what such a host can observe.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "plugin_loader.h"
#include "validator.h"
#include "validator_options.h"

namespace {

// The plug-in prints a line for every stolen voice, and note storms steal
// thousands: its standard output goes to /dev/null, the report to a copy of
// the real one.
FILE* reportStream()
{
    const int saved = dup(STDOUT_FILENO);
    const int sink = open("/dev/null", O_WRONLY);
    if (saved < 0 || sink < 0 || dup2(sink, STDOUT_FILENO) < 0) throw std::runtime_error("cannot redirect stdout");
    close(sink);
    FILE* out = fdopen(saved, "w");
    if (out == nullptr) throw std::runtime_error("cannot open the report stream");
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    ValidatorOptions options;
    const auto parse = [&] {
        options = parseValidatorOptions(std::vector<std::string>(argv + 1, argv + argc), ZELVO_DEFAULT_PLUGIN);
        return options.help;
    };
    if (const std::optional<int> status = exitBeforeWork("validate", validatorUsage(), parse)) return *status;
    try {
        PluginLoader loader(options.pluginPath);
        if (!loader.missing().empty()) {
            std::cerr << "validate: " << loader.path() << " lacks " << loader.missing().front() << "\n";
            return 2;
        }
        std::cout.flush();
        FILE* out = reportStream();
        Validator validator(loader.api(), options, out);
        std::fprintf(out, "validate: %s\n", loader.path().c_str());
        std::fprintf(out, "seed %llu: %ld sessions, %ld contexts alive at once, %ld create/init/process/delete cycles\n",
                     static_cast<unsigned long long>(options.seed), options.iterations, options.crowd,
                     options.cycles);
        const GainBound& bound = validator.bound;
        std::fprintf(out,
                     "output bound: |sample| <= voices x %.9g (+%d ulps per voice) for inputs within +-1 and "
                     "parameters within range\n"
                     "  (level smoother at 0 dB: steady state 0.001/(1-0.999) = %.9g; rounded per sample from "
                     "rest it settles at %.9g)\n",
                     bound.voiceGain, bound.ulpsPerVoice, bound.steadyStateGain,
                     static_cast<double>(bound.roundedPlateau));
        std::fflush(out);
        const Findings& figures = validator.run();
        std::fprintf(out, "calls made: %ld\nblocks processed: %ld\ncontexts made: %ld\n", figures.calls,
                     figures.blocks, figures.contexts);
        std::fprintf(out, "loudest checked sample per voice: %.9g\nfindings: %ld\n", figures.loudestPerVoice,
                     figures.count);
        std::fflush(out);
        return figures.count == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "validate: " << error.what() << "\n";
        return 2;
    }
}
