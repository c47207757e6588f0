/*
 * Runs hosted effects side by side with reference models and fails the calling test as soon as
 * they disagree. Note calls go to the library first, and its answer is then checked against the
 * ids the references hold; parameter and reset calls go to a single pair. A block feeds the same
 * noise to both halves of each live pair at the shared clock, which moves on only after the whole
 * list has run.
 */
#include "mixer_session.h"

#include <gtest/gtest.h>

#include <string>

#include "support/float_bits.h"
#include "support/noise_source.h"

MixerSession::MixerSession(uint32_t sampleRate_, uint32_t blockSize_, int channels_)
    : sampleRate(sampleRate_), blockSize(blockSize_), channels(channels_)
{
}

int MixerSession::add()
{
    effects.push_back(std::make_unique<Pair>(sampleRate, blockSize));
    EXPECT_EQ(effects.back()->hosted->createStatus(), kEffectOk);
    // Effects are never erased from the list, so this index stays valid for the life of the
    // session, even after a release.
    return static_cast<int>(effects.size()) - 1;
}

void MixerSession::release(int effect)
{
    Pair& pair = *effects.at(effect);
    EXPECT_EQ(pair.hosted->release(), kEffectOk);
    // The pair stays in place but block and send now pass it over, so the reference no longer
    // counts as a holder of its id.
    pair.live = false;
}

void MixerSession::setParameter(int effect, int index, float value)
{
    Pair& pair = *effects.at(effect);
    EXPECT_EQ(pair.hosted->set(index, value), kEffectOk);
    pair.reference.setParameter(index, value);
}

void MixerSession::reset(int effect)
{
    Pair& pair = *effects.at(effect);
    EXPECT_EQ(pair.hosted->reset(), kEffectOk);
    pair.reference.reset();
}

// The library has already been called when this runs, since its answer is the argument `taken`.
// The note is recorded in each live reference holding the id, and the library must have said yes
// exactly when there was at least one. Ids of 0 and below match nobody, even a reference whose own
// id is 0.
bool MixerSession::send(int id, const SentNote& note, bool taken)
{
    bool holder = false;
    for (auto& pair : effects) {
        if (!pair->live || pair->reference.instance() != id || id <= 0) continue;
        pair->reference.send(note);
        holder = true;
    }
    EXPECT_EQ(taken, holder) << "note call to id " << id;
    return taken;
}

bool MixerSession::keyOn(int id, int pitch, int velocity)
{
    return send(id, {SentNote::Kind::keyOn, false, 0, pitch, velocity},
                mixerLibrary().ZelvoMixer_keyOn(id, pitch, velocity));
}

bool MixerSession::keyOff(int id, int pitch)
{
    return send(id, {SentNote::Kind::keyOff, false, 0, pitch, 0}, mixerLibrary().ZelvoMixer_keyOff(id, pitch));
}

bool MixerSession::allNotesOff(int id, bool hard)
{
    // The hard flag travels in the amount field as 1 or 0; pitch has no meaning for this kind.
    return send(id, {SentNote::Kind::allNotesOff, false, 0, 0, hard ? 1 : 0},
                mixerLibrary().ZelvoMixer_allNotesOff(id, hard));
}

bool MixerSession::keyOnAt(int id, uint64_t at, int pitch, int velocity)
{
    return send(id, {SentNote::Kind::keyOn, true, at, pitch, velocity},
                mixerLibrary().ZelvoMixer_keyOnAt(id, at, pitch, velocity));
}

bool MixerSession::keyOffAt(int id, uint64_t at, int pitch)
{
    return send(id, {SentNote::Kind::keyOff, true, at, pitch, 0}, mixerLibrary().ZelvoMixer_keyOffAt(id, at, pitch));
}

bool MixerSession::allNotesOffAt(int id, uint64_t at, bool hard)
{
    return send(id, {SentNote::Kind::allNotesOff, true, at, 0, hard ? 1 : 0},
                mixerLibrary().ZelvoMixer_allNotesOffAt(id, at, hard));
}

void MixerSession::run(Pair& pair, int index, uint32_t length, uint64_t at, uint32_t flags, bool inPlace)
{
    const size_t samples = static_cast<size_t>(length) * channels;
    // The seed depends on block and effect, so inputs differ between them yet repeat from run to
    // run: block 2, effect 1 gives 15838 + 104729 + 1 = 120568. The final 1 keeps the very first
    // seed from being 0.
    NoiseSource noise(static_cast<uint32_t>(blockNumber * 7919 + index * 104729 + 1));
    std::vector<float> input(samples);
    for (float& sample : input) sample = noise.next();

    std::vector<float> expected(samples);
    pair.reference.process(input.data(), expected.data(), length, channels, at, flags, counted);
    if (inPlace) {
        // The effect works on a copy, which it overwrites as it reads.
        pair.output = input;
        EXPECT_EQ(pair.hosted->process(pair.output.data(), pair.output.data(), length, channels, at, flags), kEffectOk);
    } else {
        pair.output.assign(samples, -7.0f);  // whatever the mixer's buffer held
        EXPECT_EQ(pair.hosted->process(input.data(), pair.output.data(), length, channels, at, flags), kEffectOk);
    }
    const std::string difference = firstDifference(pair.output, expected);
    EXPECT_TRUE(difference.empty()) << "effect " << index << ", block " << blockNumber << " at tick " << at << ": "
                                    << difference;
    counted.samples += static_cast<long>(samples);
}

void MixerSession::block(uint32_t length, uint32_t flags, bool inPlace)
{
    for (size_t i = 0; i < effects.size(); i++) {
        if (effects[i]->live) run(*effects[i], static_cast<int>(i), length, tick, flags, inPlace);
    }
    // The clock moves once per block, after the loop, so that all effects see the same start tick.
    counted.blocks++;
    blockNumber++;
    tick += length;
}

void MixerSession::pausedBlock(uint32_t length)
{
    block(length, kPlaying | kEffectStatePaused);
    // Takes back the advance made by block, so the next block starts at this same tick; the block
    // number does go up, which gives the next block new noise.
    tick -= length;
}

long MixerSession::soundingSamples(int effect) const
{
    long count = 0;
    // Counts samples over all channels, not frames: a fully sounding stereo block of 128 frames
    // gives 256.
    for (float sample : output(effect)) count += sample != 0.0f;
    return count;
}
