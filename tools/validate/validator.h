#pragma once

#include <cstdio>

#include "findings.h"
#include "gain_bound.h"
#include "plugin_api.h"
#include "validator_options.h"

// Runs the three phases of a validation over a loaded plug-in: random
// sessions of a few contexts with hostile host behaviour, a crowd of contexts
// alive at once, and a long row of create/init/process/delete cycles.
class Validator {
public:
    Validator(const ZelvoPluginApi& api, const ValidatorOptions& options, FILE* out);

    // Returns the figures of the run.
    const Findings& run();

    const GainBound bound;

private:
    void session(long iteration);
    void crowd();
    void cycles();

    const ZelvoPluginApi& api;
    const ValidatorOptions& options;
    Findings findings;
};
