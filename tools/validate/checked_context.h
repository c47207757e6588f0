#pragma once

#include <string>
#include <vector>

#include "findings.h"
#include "gain_bound.h"
#include "plugin_api.h"
#include "random_source.h"

// One plug-in context as a host sees it, driven through the entry points
// only. Every call is counted, and what the host can observe afterwards is
// checked against the public header's promises; each broken promise is a
// finding.
class CheckedContext {
public:
    CheckedContext(const ZelvoPluginApi& api, const GainBound& bound, Findings& findings, int blockSize,
                   int voices, const std::string& where);
    ~CheckedContext();

    CheckedContext(const CheckedContext&) = delete;
    CheckedContext& operator=(const CheckedContext&) = delete;

    bool valid() const { return handle != nullptr; }

    void init(int sampleRate);
    // One host block of `frames` frames on `channels` channels; wild input
    // samples (NaN, huge) when `wild`, the same buffer for input and output
    // when `inPlace`.
    void process(RandomSource& random, int frames, int channels, bool wild, bool inPlace);
    // A block handed over with a null buffer: nothing may be written.
    void processWithNullBuffer(RandomSource& random, int frames, int channels);
    // A block whose frame or channel count is negative: nothing may be touched.
    void processNegative(RandomSource& random);
    void setParameter(RandomSource& random);
    void pressPanic(RandomSource& random);
    void noteStorm(RandomSource& random, int events);
    void controller(RandomSource& random);
    void allNotesOff(bool hard);
    void checkQueries();

    // Where the next finding is reported; the caller keeps it current.
    std::string where;

private:
    void checkParameterTable();
    // Host samples outside the processed frames (and the guards around the
    // buffer) untouched; processed ones written, silent beyond the
    // instrument's six outputs, and within the bound unless the input or a
    // parameter was wild.
    void checkOutput(const std::vector<float>& before, const std::vector<float>& after, int channels,
                     int processed, bool wildInput, bool inPlace, const std::string& block);
    static long firstDifference(const std::vector<float>& a, const std::vector<float>& b);
    void finding(const std::string& what) { findings.report(where, what); }

    const ZelvoPluginApi& api;
    GainBound bound;
    Findings& findings;
    ZelvoContext* handle;
    int blockSize;
    int voices;
    // Host-visible parameters: none without voices, freq and volume with
    // one, Panic, freq and volume with two or more.
    int parameterCount;
    int sampleRate = 0;
    // Set by a parameter write outside its range (or not a number); cleared by
    // an initialisation, which resets every control and every voice.
    bool wildParameters = false;
};
