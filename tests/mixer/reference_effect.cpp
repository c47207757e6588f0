/*
 * Computes the output an effect is expected to give, using a plain context instead of the mixer
 * library. Calls between blocks are mostly just recorded: parameter values, notes and a reset wait
 * for the next process, while a new id counts at once. Process then applies the reset, the
 * parameters and the due notes in that order, cutting the block at each frame where a note falls.
 * Notes beyond the block are kept for a later one.
 */
#include "reference_effect.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "abi/plugin_fixture.h"
#include "host/mixer/effect_interface.h"

ReferenceEffect::ReferenceEffect(int sampleRate, int blockSize_)
    : api(plugin()), context(api.Zelvo_contextNew(blockSize_, 8)), blockSize(blockSize_)
{
    api.Zelvo_contextInit(context, sampleRate);
}

ReferenceEffect::~ReferenceEffect()
{
    api.Zelvo_delete(context);
}

int ReferenceEffect::idFor(float value)
{
    // NaN and the limits go first because converting NaN or a value too large for an int is
    // undefined. The fraction is compared instead of adding 0.5 and truncating: in float
    // arithmetic 0.49999997 + 0.5 rounds to 1, but here it gives 0, while 2.5 gives 3.
    if (std::isnan(value) || value <= 0.0f) return 0;
    if (value >= 1000.0f) return 1000;
    const int whole = static_cast<int>(value);  // exact below 2^23: value - whole is too
    return value - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

void ReferenceEffect::setParameter(int index, float value)
{
    if (index == 3) {
        id = idFor(value);
    } else if (index >= 0 && index < 3) {
        // A second write to the same index before the next block replaces the first, so only the
        // last value reaches the context.
        written[index] = value;
    }
}

void ReferenceEffect::apply(const SentNote& note)
{
    switch (note.kind) {
    case SentNote::Kind::keyOn: api.Zelvo_keyOn(context, 0, note.pitch, note.amount); break;
    case SentNote::Kind::keyOff: api.Zelvo_keyOff(context, 0, note.pitch, 0); break;
    case SentNote::Kind::allNotesOff: api.Zelvo_allNotesOff(context, note.amount != 0); break;
    }
}

void ReferenceEffect::process(const float* in, float* out, uint32_t length, int channels, uint64_t tick,
                              uint32_t flags, MixerFigures& figures)
{
    // An empty block leaves all pending work alone, and so does a paused one below: writes, a
    // reset and notes are still waiting when sound resumes.
    if (length == 0) return;
    const size_t samples = static_cast<size_t>(length) * channels;
    if (flags & kEffectStatePaused) {
        std::fill(out, out + samples, 0.0f);
        return;
    }
    if (resetAsked) {
        // Only notes sent before the reset are dropped. With three sent, then a reset, then a
        // fourth, resetBelow is 3: sequences 0 to 2 go and 3 still plays.
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [&](const Waiting& w) { return w.sequence < resetBelow; }),
                      waiting.end());
        api.Zelvo_allNotesOff(context, true);
        resetAsked = false;
    }
    for (const auto& [index, value] : written) api.Zelvo_setParameterValue(context, index, value);
    written.clear();

    // The notes of this block by frame; the rest wait for a later one.
    std::multimap<uint32_t, SentNote> due;  // equal keys keep insertion order
    std::vector<Waiting> later;
    for (const Waiting& w : waiting) {
        const bool late = w.note.timed && w.note.tick < tick;
        // Untimed and overdue notes play at frame 0. A note exactly at the block's first tick also
        // lands there but is not counted as late.
        if (!w.note.timed || w.note.tick <= tick) {
            due.emplace(0u, w.note);
            if (late) figures.lateNotes++;
        } else if (w.note.tick - tick < length) {
            // The subtraction cannot wrap, as earlier ticks were handled above. For a block of 128
            // at tick 1000, a note at 1040 falls on frame 40, one at 1127 on frame 127, and one at
            // 1128 waits.
            due.emplace(static_cast<uint32_t>(w.note.tick - tick), w.note);
        } else {
            later.push_back(w);
        }
    }
    waiting = later;

    // Both ends are always present, and due frames lie below length, so length is the last cut and
    // stops the loop. One note at frame 40 of 128 gives runs 0 to 40 and 40 to 128.
    std::set<uint32_t> cuts = {0, length};
    for (const auto& entry : due) cuts.insert(entry.first);
    std::vector<float> input(in, in + samples);  // the plain context reads one buffer, writes another
    for (auto cut = cuts.begin(); *cut != length; ++cut) {
        const auto [first, last] = due.equal_range(*cut);
        for (auto it = first; it != last; ++it) {
            apply(it->second);
            figures.notes++;
        }
        const uint32_t end = *std::next(cut);
        for (uint32_t frame = *cut; frame < end; frame += static_cast<uint32_t>(blockSize)) {
            // A run longer than the context's block size is split, so no call exceeds the size the
            // context was made with.
            const uint32_t run = std::min<uint32_t>(end - frame, static_cast<uint32_t>(blockSize));
            api.Zelvo_process(context, input.data() + static_cast<size_t>(frame) * channels,
                              out + static_cast<size_t>(frame) * channels, static_cast<int>(run), channels);
        }
    }
    // Muting silences the result only after the context has run, so notes and voices move on,
    // unlike in a paused block.
    if (flags & kEffectStateMuted) std::fill(out, out + samples, 0.0f);
}
