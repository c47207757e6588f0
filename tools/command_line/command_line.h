#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Each option of a host's command line, "--name VALUE": its name and what
// takes its value. A handler throws std::invalid_argument with a message for
// the user when the value is bad.
using OptionHandlers = std::map<std::string, std::function<void(const std::string& value)>>;

// Hands each option's value to its handler, in command-line order; --help
// and -h take no value. Returns true when either was given. Throws
// std::invalid_argument for an unknown option or one without a value.
bool readOptions(const std::vector<std::string>& arguments, const OptionHandlers& handlers);

// The start of a host's main: `parse` reads the command line and answers
// whether help was asked for. A bad command line prints "tool: reason" and
// the usage to standard error (status 2); help prints the usage to standard
// output (status 0). Either way the status is returned; nullopt goes on.
std::optional<int> exitBeforeWork(const std::string& tool, const std::string& usage,
                                  const std::function<bool()>& parse);
