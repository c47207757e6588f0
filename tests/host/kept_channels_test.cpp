// A context renders only the channels its host hears, and what the host
// receives is, bit for bit, the full six-channel render voice by voice: for
// hosts of 1, 2, 6 and 8 channels, with voices held, gliding, released,
// silenced and stolen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "generated/mydsp.h"
#include "host/unitypolydsp.h"
#include "support/float_bits.h"
#include "support/noise_source.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;
constexpr int kVoices = 13;

mydsp& oscillatorOf(mydsp_poly& poly, int voice)
{
    return *static_cast<mydsp*>(poly.voiceTable[voice]->innerDsp);
}

// Note events and control moves before a block, the same for every instrument.
void playScript(mydsp_poly& poly, int block)
{
    if (block == 0) {
        for (int v = 0; v < kVoices; v++) poly.keyOn(0, 40 + 3 * v, 100);
    }
    if (block == 2) {
        for (int v = 0; v < kVoices; v += 4) {
            poly.keyOff(0, 40 + 3 * v, 0);
            oscillatorOf(poly, v).volumeZone = -96.0f;
        }
    }
    if (block == 5) {
        for (int n = 0; n < 2; n++) poly.keyOn(0, 90 + n, 100);
    }
    for (int v = 1; v < kVoices; v += 3) oscillatorOf(poly, v).freqZone = block % 2 ? 523.0f : 500.0f + v;
}

class KeptChannels : public testing::TestWithParam<int> {};

TEST_P(KeptChannels, the_host_receives_the_full_voice_by_voice_render_of_its_channels)
{
    const int hostChannels = GetParam();
    unitypolydsp context(kBlock, kVoices);
    context.init(kRate);
    // The full render: all six channels, voice by voice, inputs past the
    // host's silent as the context stages them.
    mydsp_poly full(new mydsp(), kVoices, true, true);
    full.init(kRate);
    full.useVoiceLanes(false);
    ASSERT_TRUE(context.instrument()->hasVoiceLanes());

    NoiseSource noise(17u + static_cast<uint32_t>(hostChannels));
    std::vector<std::vector<float>> planarIn(6, std::vector<float>(kBlock));
    std::vector<std::vector<float>> planarOut(6, std::vector<float>(kBlock));
    std::vector<float*> in;
    std::vector<float*> out;
    for (int c = 0; c < 6; c++) {
        in.push_back(planarIn[c].data());
        out.push_back(planarOut[c].data());
    }
    int frees = 0;
    for (int block = 0; block < 16; block++) {
        SCOPED_TRACE(block);
        playScript(*context.instrument(), block);
        playScript(full, block);
        std::vector<float> host(static_cast<size_t>(kBlock) * hostChannels);
        for (float& sample : host) sample = noise.next();
        for (int c = 0; c < 6; c++) {
            for (int f = 0; f < kBlock; f++) planarIn[c][f] = c < hostChannels ? host[f * hostChannels + c] : 0.0f;
        }
        std::vector<float> received(host.size(), 9.0f);
        context.unityProcess(host.data(), received.data(), kBlock, hostChannels, hostChannels);
        full.compute(kBlock, in.data(), out.data());

        for (int f = 0; f < kBlock; f++) {
            for (int c = 0; c < hostChannels; c++) {
                const float expected = c < 6 ? planarOut[c][f] : 0.0f;
                ASSERT_EQ(floatBits(received[f * hostChannels + c]), floatBits(expected)) << "frame " << f << " channel " << c;
            }
        }
        context.instrument()->syncVoiceStates();
        full.syncVoiceStates();
        for (int v = 0; v < kVoices; v++) {
            const dsp_voice& a = *context.instrument()->voiceTable[v];
            const dsp_voice& e = *full.voiceTable[v];
            ASSERT_EQ(a.currentNote, e.currentNote) << "voice " << v;
            ASSERT_EQ(floatBits(a.peakLevel), floatBits(e.peakLevel)) << "voice " << v;
            frees += block > 2 && a.currentNote == kVoiceFree;
        }
    }
    // The silenced voices were freed by the peak rule on the way.
    EXPECT_GT(frees, 0);
}

INSTANTIATE_TEST_SUITE_P(HostChannels, KeptChannels, testing::Values(1, 2, 6, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_channels";
                         });

}  // namespace
