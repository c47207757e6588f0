// The oscillator's output against the formulas, bit for bit, over long runs
// with the controls changing between blocks.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

#include "generated/mydsp.h"
#include "generated/reference_oscillator.h"
#include "support/noise_source.h"
#include "support/planar_block.h"

namespace {

struct BitExactCase {
    int sampleRate;
    bool inPlace;
};

// GoogleTest prints the parameter through this operator when a case fails.
std::ostream& operator<<(std::ostream& out, const BitExactCase& c)
{
    return out << c.sampleRate << " Hz, " << (c.inPlace ? "in place" : "out of place");
}

// GoogleTest allows only letters, digits and underscores in these names and needs them unique, so
// the readable form above can't serve. {44100, true} becomes rate44100_in_place.
std::string caseName(const testing::TestParamInfo<BitExactCase>& info)
{
    return "rate" + std::to_string(info.param.sampleRate) + (info.param.inPlace ? "_in_place" : "_out_of_place");
}

class OscillatorMatchesFormulas : public testing::TestWithParam<BitExactCase> {};

// Frequencies and levels inside and outside the controls' ranges, including a
// negative frequency that makes the phase run backwards.
const float kFrequencies[] = {1000.0f, 20.0f, 24000.0f, 440.5f, 3333.3f, 0.0f, -750.0f, 96000.0f, 7.25f};
const float kVolumes[] = {-24.0f, 0.0f, -96.0f, -6.5f, 6.0f, -0.1f, -140.0f};
// The zero makes some blocks empty; such a block must leave the oscillator's state where the
// reference has it.
const int kBlockLengths[] = {1, 7, 64, 0, 256, 513, 33, 2, 1024};

TEST_P(OscillatorMatchesFormulas, every_sample_of_a_long_run_with_changing_controls)
{
    const BitExactCase param = GetParam();
    // Oscillator and reference are set up once and run through all 300 blocks, so state carried
    // wrongly across one block boundary shows in a later comparison.
    mydsp oscillator;
    oscillator.init(param.sampleRate);
    ReferenceOscillator reference(param.sampleRate);
    // The seed depends on the rate alone, 60345 at 48000 Hz, so the in-place and out-of-place
    // cases of one rate draw the same lengths, controls and samples.
    NoiseSource noise(12345u + static_cast<uint32_t>(param.sampleRate));

    for (int block = 0; block < 300; block++) {
        const int frames = kBlockLengths[noise.nextBelow(std::size(kBlockLengths))];
        const float freq = kFrequencies[noise.nextBelow(std::size(kFrequencies))];
        const float volume = kVolumes[noise.nextBelow(std::size(kVolumes))];

        PlanarBlock input(ReferenceOscillator::kChannels, frames);
        for (auto& channel : input.samples)
            for (float& sample : channel) sample = noise.next();
        PlanarBlock expected(ReferenceOscillator::kChannels, frames);
        // The reference has to run before the oscillator: in place, compute overwrites the input
        // that both must read.
        reference.run(volume, freq, frames, input.channels(), expected.channels());

        oscillator.freqZone = freq;
        oscillator.volumeZone = volume;
        PlanarBlock separateOutput(ReferenceOscillator::kChannels, frames);
        PlanarBlock& actual = param.inPlace ? input : separateOutput;
        oscillator.compute(frames, input.channels(), actual.channels());

        const std::string difference = firstDifference(actual, expected, frames);
        ASSERT_EQ(difference, "") << "block " << block << " (" << frames << " frames, freq " << freq << ", volume "
                                  << volume << ")";
        // Comparing the carried state as well catches a drift that this block's samples don't
        // show, and is the only check that bites when the block is empty. Bits are compared
        // because == would treat 0.0 and -0.0 as equal.
        ASSERT_EQ(floatBits(oscillator.phaseState[1]), floatBits(reference.phasePrev)) << "block " << block;
        ASSERT_EQ(floatBits(oscillator.freqState[1]), floatBits(reference.freqPrev)) << "block " << block;
        ASSERT_EQ(floatBits(oscillator.gainState[1]), floatBits(reference.gainPrev)) << "block " << block;
    }
}

// Rates 0 and 1 are there as degenerate cases, next to ordinary and very high ones; each rate runs
// both out of place and in place.
INSTANTIATE_TEST_SUITE_P(Rates, OscillatorMatchesFormulas,
                         testing::Values(BitExactCase{0, false}, BitExactCase{0, true}, BitExactCase{1, false},
                                         BitExactCase{1, true}, BitExactCase{44100, false},
                                         BitExactCase{44100, true}, BitExactCase{48000, false},
                                         BitExactCase{48000, true}, BitExactCase{192000, false},
                                         BitExactCase{192000, true}, BitExactCase{384000, false},
                                         BitExactCase{384000, true}),
                         caseName);

TEST(OscillatorTable, every_entry_equals_sinf_of_the_single_precision_angle)
{
    mydsp oscillator;
    // The table is static and filled by init, so an init must come before any entry is read.
    oscillator.init(48000);
    const auto& expected = ReferenceOscillator::table();
    // The bound is inclusive because the table holds one entry more than kTableSize.
    for (int i = 0; i <= mydsp::kTableSize; i++) {
        ASSERT_EQ(floatBits(mydsp::sineTable[i]), floatBits(expected[i])) << "entry " << i;
    }
    // The last entry is tiny but not zero, since the single-precision angle misses a full turn
    // slightly. Pinning its bits guards against the reference and the table changing together.
    EXPECT_EQ(floatBits(mydsp::sineTable[mydsp::kTableSize]), 0x343bbd2eu);
    EXPECT_EQ(mydsp::sineTable[0], 0.0f);
    EXPECT_NEAR(mydsp::sineTable[16384], 1.0f, 1e-7f);
}

// Filled once per process: a later init writes nothing into the table, so
// it cannot race with contexts reading it on other threads.
TEST(OscillatorTable, a_later_init_leaves_the_filled_table_unwritten)
{
    mydsp oscillator;
    // This makes sure the table is already filled when the test runs alone; otherwise the second
    // init would do the first fill and wipe out the mark.
    oscillator.init(48000);
    const float saved = mydsp::sineTable[777];
    mydsp::sineTable[777] = 42.0f;  // a mark no fill would leave
    mydsp other;
    other.init(44100);
    const float seen = mydsp::sineTable[777];
    // The entry is restored before the check because the table is shared by the whole process, and
    // a leftover 42 would spoil other tests that read it.
    mydsp::sineTable[777] = saved;
    EXPECT_EQ(seen, 42.0f);
}

}  // namespace
