#pragma once

#include <cstdio>
#include <string>

// The validator's figures and the findings it has made so far. Findings are
// printed (up to a limit) with the seed, session and step that reproduce them.
class Findings {
public:
    Findings(FILE* out, long printLimit) : out(out), printLimit(printLimit) {}

    void report(const std::string& where, const std::string& what);

    long calls = 0;     // entry-point calls made
    long blocks = 0;    // Zelvo_process calls
    long contexts = 0;  // contexts made
    long count = 0;     // findings
    // The largest |sample| / voices among samples checked against the bound.
    double loudestPerVoice = 0.0;

private:
    FILE* out;
    long printLimit;
};
