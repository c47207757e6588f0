/*
 * Reads "--name VALUE" pairs through a table of handlers and turns the outcome into an exit
 * status, or into none when the host should go on.
 */
#include "command_line.h"

#include <iostream>
#include <stdexcept>

bool readOptions(const std::vector<std::string>& arguments, const OptionHandlers& handlers)
{
    bool help = false;
    for (size_t i = 0; i < arguments.size(); i++) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            help = true;
            // Reading goes on after a help flag, so "--help --bogus" still throws.
            continue;
        }
        if (i + 1 >= arguments.size()) throw std::invalid_argument("unknown option or missing value: " + option);
        // The next argument is taken whatever it looks like: after an option, "--help" is its
        // value.
        const std::string& value = arguments[++i];
        const auto handler = handlers.find(option);
        if (handler == handlers.end()) throw std::invalid_argument("unknown option: " + option);
        handler->second(value);
    }
    return help;
}

std::optional<int> exitBeforeWork(const std::string& tool, const std::string& usage,
                                  const std::function<bool()>& parse)
{
    bool help = false;
    try {
        help = parse();
    } catch (const std::invalid_argument& error) {
        std::cerr << tool << ": " << error.what() << "\n" << usage;
        return 2;
    }
    if (!help) return std::nullopt;
    std::cout << usage;
    return 0;
}
