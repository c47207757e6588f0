#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one validator run does. The defaults are the bounded run that CI uses.
struct ValidatorOptions {
    std::string pluginPath;
    uint64_t seed = 1;
    // Random sessions of one to four contexts with hostile host behaviour.
    long iterations = 300;
    // Contexts created, initialised, played and deleted one after the other.
    long cycles = 1000;
    // Contexts alive at the same time in the crowd phase.
    long crowd = 64;
    // Findings printed in full; every one is counted.
    long reported = 20;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user on bad arguments.
ValidatorOptions parseValidatorOptions(const std::vector<std::string>& arguments, const std::string& defaultPlugin);

std::string validatorUsage();
