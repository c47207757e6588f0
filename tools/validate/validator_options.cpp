/*
 * Turns the command line into a ValidatorOptions. Each option is paired with a function that
 * writes one field, and readOptions is given the whole table. Numbers pass through strict parsers
 * that throw std::invalid_argument with the option's name in the message.
 */
#include "validator_options.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "command_line.h"

namespace {

unsigned long long unsignedNumber(const std::string& option, const std::string& text)
{
    // Tested before the conversion because strtoull accepts a minus sign and would turn "-1" into
    // 18446744073709551615.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        throw std::invalid_argument(option + " needs a non-negative whole number, got '" + text + "'");
    }
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // Refuses, in this order, a number too large for the type, text without digits, and trailing
    // characters as in "12x".
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        throw std::invalid_argument(option + " needs a non-negative whole number, got '" + text + "'");
    }
    return value;
}

long count(const std::string& option, const std::string& text)
{
    const unsigned long long value = unsignedNumber(option, text);
    // Checked before the cast: the limit fits even a 32-bit long, so the conversion cannot change
    // the value.
    if (value > 100000000ull) throw std::invalid_argument(option + " is limited to 100000000");
    return static_cast<long>(value);
}

}  // namespace

ValidatorOptions parseValidatorOptions(const std::vector<std::string>& arguments, const std::string& defaultPlugin)
{
    ValidatorOptions options;
    options.pluginPath = defaultPlugin;
    // Makes a setter that holds a reference to a field of the local options, so it must not be
    // used after this function returns.
    const auto counted = [](const char* option, long& into) {
        return [option, &into](const std::string& value) { into = count(option, value); };
    };
    // The seed skips count() and its limit, since any 64-bit value is a valid seed. Fields whose
    // option is absent keep the defaults of the struct.
    options.help = readOptions(arguments,
                               {
                                   {"--seed",
                                    [&](const std::string& value) { options.seed = unsignedNumber("--seed", value); }},
                                   {"--iterations", counted("--iterations", options.iterations)},
                                   {"--cycles", counted("--cycles", options.cycles)},
                                   {"--crowd", counted("--crowd", options.crowd)},
                                   {"--report", counted("--report", options.reported)},
                                   {"--plugin", [&](const std::string& value) { options.pluginPath = value; }},
                               });
    return options;
}

std::string validatorUsage()
{
    // The defaults quoted here repeat those in ValidatorOptions and must change with them.
    return "usage: validate [--seed N] [--iterations N] [--cycles N] [--crowd N] [--report N] [--plugin PATH]\n"
           "  --seed N        seed of the random host behaviour (default 1)\n"
           "  --iterations N  random sessions of one to four contexts (default 300)\n"
           "  --cycles N      create/init/process/delete cycles (default 1000)\n"
           "  --crowd N       contexts alive at once in the crowd phase (default 64)\n"
           "  --report N      findings printed in full (default 20; all are counted)\n"
           "  --plugin PATH   the plug-in library to load (default: the one built with this tool)\n"
           "Exits with 1 when anything is found, 2 on bad arguments or when the plug-in cannot be loaded.\n";
}
