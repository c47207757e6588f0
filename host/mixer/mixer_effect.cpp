#include "host/mixer/mixer_effect.h"

#include <algorithm>
#include <cstring>

#include "host/mixer/effect_definition.h"
#include "host/unitypolydsp.h"

namespace {

// A reset request word: the discard boundary above, the request count below.
constexpr int kResetCountBits = 16;
constexpr uint64_t kResetCountMask = (uint64_t{1} << kResetCountBits) - 1;

}  // namespace

int instanceIdOf(float value)
{
    if (!(value > 0.0f)) return 0;  // NaN, negatives and zero
    if (value >= static_cast<float>(kMaxInstance)) return kMaxInstance;
    // Rounded by hand: some C libraries' lround adds 0.5 first, which takes
    // 0.49999997 to 1. Below 1000 the fraction is exact.
    const int whole = static_cast<int>(value);
    return value - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

MixerEffect::MixerEffect(int blockSize_, int sampleRate)
    : context(new unitypolydsp(blockSize_, kMixerVoices)),
      blockSize(static_cast<uint32_t>(blockSize_)),
      waiting(new MixerNote[NoteQueue::kCapacity]),
      due(new DueNote[NoteQueue::kCapacity])
{
    context->init(sampleRate);
    for (int i = 0; i < kPlainParameterCount; i++) written[i].store(mixerParameters()[i].defaultval);
}

MixerEffect::~MixerEffect() = default;

bool MixerEffect::setParameter(int index, float value)
{
    if (index == kInstanceParameter) {
        instanceId.store(instanceIdOf(value), std::memory_order_seq_cst);
        return true;
    }
    if (index < 0 || index >= kPlainParameterCount) return false;
    written[index].store(value, std::memory_order_relaxed);
    writtenMask.fetch_or(1u << index, std::memory_order_release);
    return true;
}

bool MixerEffect::getParameter(int index, float& value) const
{
    if (index == kInstanceParameter) {
        value = static_cast<float>(instance());
        return true;
    }
    if (index < 0 || index >= kPlainParameterCount) return false;
    value = written[index].load(std::memory_order_relaxed);
    return true;
}

void MixerEffect::reset()
{
    uint64_t request = resetRequest.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        next = (queue.sent() << kResetCountBits) | (((request & kResetCountMask) + 1) & kResetCountMask);
    } while (!resetRequest.compare_exchange_weak(request, next, std::memory_order_acq_rel));
}

void MixerEffect::process(const EffectState& state, float* in, float* out, uint32_t length, int channels)
{
    if (length == 0) return;
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(channels);
    if (state.flags & kEffectStatePaused) {
        // The clock stands still: nothing advances and the notes wait.
        std::fill_n(out, samples, 0.0f);
        return;
    }
    startBlock();
    const uint32_t dueCount = gatherDue(state.currdsptick, length);
    // Apply what is due at the current frame, then run to the next due frame
    // or the block's end (in slices of at most the context's block size).
    uint32_t next = 0;
    uint32_t frame = 0;
    for (;;) {
        while (next < dueCount && due[next].frame <= frame) apply(due[next++].note);
        if (frame == length) break;
        uint32_t end = next < dueCount ? due[next].frame : length;
        end = std::min(end, frame + std::min(blockSize, length - frame));
        const size_t offset = static_cast<size_t>(frame) * static_cast<size_t>(channels);
        context->unityProcess(in + offset, out + offset, static_cast<int>(end - frame), channels, channels);
        frame = end;
    }
    if (state.flags & kEffectStateMuted) std::fill_n(out, samples, 0.0f);
}

// Before any note of frame 0: a reset, then the parameter writes since the
// last block in index order, then the notes sent meanwhile are taken in.
void MixerEffect::startBlock()
{
    const uint64_t request = resetRequest.load(std::memory_order_acquire);
    const uint64_t discardBelow = request >> kResetCountBits;
    if ((request & kResetCountMask) != resetsSeen) {
        resetsSeen = request & kResetCountMask;
        size_t kept = 0;
        for (size_t i = 0; i < waitingCount; i++) {
            if (waiting[i].ticket >= discardBelow) waiting[kept++] = waiting[i];
        }
        waitingCount = kept;
        context->instrument()->allNotesOff(true);
    }
    const uint32_t mask = writtenMask.exchange(0, std::memory_order_acquire);
    for (int i = 0; i < kPlainParameterCount; i++) {
        if (mask & (1u << i)) context->parameterTable.setParamValue(i, written[i].load(std::memory_order_relaxed));
    }
    takeWaitingNotes(discardBelow);
}

void MixerEffect::takeWaitingNotes(uint64_t discardBelow)
{
    MixerNote note;
    while (waitingCount < NoteQueue::kCapacity && queue.pop(note)) {
        if (note.ticket >= discardBelow) waiting[waitingCount++] = note;
    }
}

// Moves the notes that land in [firstTick, firstTick + length) to `due`,
// ordered by frame and, on one frame, in the order sent; a plain or late note
// lands on frame 0. Answers how many.
uint32_t MixerEffect::gatherDue(uint64_t firstTick, uint32_t length)
{
    uint32_t count = 0;
    size_t kept = 0;
    for (size_t i = 0; i < waitingCount; i++) {
        const MixerNote& note = waiting[i];
        uint32_t frame = 0;
        if (note.timed && note.tick > firstTick) {
            const uint64_t ahead = note.tick - firstTick;
            if (ahead >= length) {
                waiting[kept++] = note;
                continue;
            }
            frame = static_cast<uint32_t>(ahead);
        }
        // Insertion keeps equal frames in arrival order; notes mostly come
        // in time order, so the search from the end is short.
        uint32_t at = count;
        while (at > 0 && due[at - 1].frame > frame) {
            due[at] = due[at - 1];
            at--;
        }
        due[at] = DueNote{frame, note};
        count++;
    }
    waitingCount = kept;
    return count;
}

void MixerEffect::apply(const MixerNote& note)
{
    mydsp_poly* instrument = context->instrument();
    switch (note.kind) {
    case MixerNote::Kind::keyOn: instrument->keyOn(0, note.pitch, note.amount); break;
    case MixerNote::Kind::keyOff: instrument->keyOff(0, note.pitch, 0); break;
    case MixerNote::Kind::allNotesOff: instrument->allNotesOff(note.amount != 0); break;
    }
}
