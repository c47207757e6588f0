#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "plugin_api.h"

// A note call as the test sends it.
struct SentNote {
    enum class Kind { keyOn, keyOff, allNotesOff };
    Kind kind;
    bool timed;
    uint64_t tick;
    int pitch;
    int amount;  // velocity, or 1 for hard
};

// What the comparisons covered.
struct MixerFigures {
    long blocks = 0;
    long samples = 0;
    long notes = 0;
    long lateNotes = 0;
};

// What one effect should play, worked out independently of the mixer
// library: a plain context of the plain plug-in, driven through its C
// functions with the effect's rules (parameter writes before frame 0, notes
// at their frames in the order sent, one plain call per run between them).
class ReferenceEffect {
public:
    ReferenceEffect(int sampleRate, int blockSize);
    ~ReferenceEffect();
    ReferenceEffect(const ReferenceEffect&) = delete;
    ReferenceEffect& operator=(const ReferenceEffect&) = delete;

    void setParameter(int index, float value);
    int instance() const { return id; }
    void send(const SentNote& note) { waiting.push_back({sentCount++, note}); }
    void reset() { resetBelow = sentCount; resetAsked = true; }

    void process(const float* in, float* out, uint32_t length, int channels, uint64_t tick, uint32_t flags,
                 MixerFigures& figures);

    // The rounding the Instance slider promises: nearest whole number,
    // halves up, 0..1000, NaN is 0.
    static int idFor(float value);

private:
    struct Waiting {
        long sequence;
        SentNote note;
    };
    void apply(const SentNote& note);

    const ZelvoPluginApi& api;
    ZelvoContext* context;
    int blockSize;
    int id = 1;
    std::map<int, float> written;  // by index: applied in index order
    std::vector<Waiting> waiting;
    long sentCount = 0;
    long resetBelow = 0;
    bool resetAsked = false;
};
