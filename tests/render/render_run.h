#pragma once

#include <string>
#include <vector>

// What one run of the render host left behind.
struct RenderRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // The stdout line that starts with `prefix`, or "" if none does.
    std::string lineStartingWith(const std::string& prefix) const;
    // Every stdout line that starts with `prefix`, in order.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
};

// Runs the render host with these arguments and waits for it. With
// `terminalStderr`, its standard error is a pseudo-terminal whose output ends
// up in `err`.
RenderRun runRender(const std::vector<std::string>& arguments, bool terminalStderr = false);

// The peak and RMS of the summary line.
struct RenderSummary {
    long long frames = -1;
    int channels = -1;
    int sampleRate = -1;
    double peak = -1.0;
    double rms = -1.0;
};
// Reads the summary line for `outputPath`; fails the calling test when absent.
RenderSummary summaryOf(const RenderRun& run, const std::string& outputPath);
