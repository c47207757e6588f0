// Seeded differential sessions: every block goes through an instrument that
// renders its voices in lanes and one forced voice by voice, on every copy of
// the hot loops this machine runs, and all of them must agree with the first
// in every host sample, every voice's note and peak and every oscillator's
// state. Sessions vary the voice count, the block size, the host's channel
// count (0 to 9), in-place host buffers, planar buffers that overlap, notes,
// releases, steals, Panic and controls, and feed non-finite and denormal
// inputs and control values.
//
//   lane_differential <first seed> <sessions>
//
// prints what it compared on standard error (standard output carries the
// instrument's diagnostic lines) and exits 1 at the first mismatch, naming
// the seed that replays it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dsp/render_path.h"
#include "generated/mydsp.h"
#include "host/unitypolydsp.h"
#include "support/float_bits.h"
#include "support/planar_block.h"
#include "support/voice_state.h"
#include "zelvo_plugin.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlocksPerSession = 24;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The session's choices: the Mersenne twister gives the same numbers on every
// platform, so a seed replays anywhere.
class Random {
public:
    explicit Random(uint32_t seed) : engine(seed) {}
    uint32_t nextBelow(uint32_t bound) { return static_cast<uint32_t>(engine() % bound); }
    // In [-1, 1).
    float next() { return static_cast<float>(engine() >> 8) / 8388608.0f - 1.0f; }

private:
    std::mt19937 engine;
};

// The samples and control values a host may hand over, ordinary ones first.
float wildValue(Random& random)
{
    switch (random.nextBelow(16)) {
        case 0: return kInf;
        case 1: return -kInf;
        case 2: return floatFromBits(0x7fc00000u | random.nextBelow(0x400000u));  // a NaN with a payload
        case 3: return floatFromBits(random.nextBelow(0x800000u) | (random.nextBelow(2) << 31));  // denormal
        case 4: return random.nextBelow(2) ? -0.0f : 0.0f;
        case 5: return std::numeric_limits<float>::max() * (random.nextBelow(2) ? 1.0f : -1.0f);
        case 6: return std::numeric_limits<float>::min();
        default: return random.next();
    }
}

float sample(Random& random, int wildness)
{
    return static_cast<int>(random.nextBelow(100)) < wildness ? wildValue(random) : random.next();
}

std::string sampleDifference(const std::vector<float>& actual, const std::vector<float>& expected)
{
    for (size_t i = 0; i < expected.size(); i++) {
        if (!sameSample(actual[i], expected[i])) {
            return describeDifference("sample " + std::to_string(i), actual[i], expected[i]);
        }
    }
    return {};
}

// One instrument of the session: the context the host drives, rendering on
// one copy of the hot loops, in lanes or voice by voice.
struct Player {
    Player(int blockSize, int voices, RenderPath path, bool lanes) : context(blockSize, voices), path(path)
    {
        context.instrument()->useVoiceLanes(lanes);
        context.init(kRate);
    }
    mydsp_poly& poly() { return *context.instrument(); }

    unitypolydsp context;
    RenderPath path;
    std::vector<float> host;  // this block's output (and input, when in place)
};

// How the block reaches the instrument.
enum class Layout { separate, inPlace, planarInPlace, planarShifted, planarSharedOutput, planarOutputsApart };

struct Counts {
    long blocks = 0;  // lane-against-voice comparisons, one per block and copy
    long frames = 0;  // frames of those blocks
};

class Session {
public:
    Session(uint32_t seed, const std::vector<RenderPath>& paths) : seed(seed), random(seed)
    {
        const int sizes[] = {1, 2, 3, 5, 8, 13, 31, 64, 100, 256, 512, 1024, 4096, 4097, 4500};
        blockSize = sizes[random.nextBelow(sizeof sizes / sizeof sizes[0])];
        voices = static_cast<int>(random.nextBelow(20));
        channels = static_cast<int>(random.nextBelow(10));
        wildness = static_cast<int>(random.nextBelow(4)) * static_cast<int>(random.nextBelow(12));
        for (RenderPath path : paths) {
            for (bool lanes : {false, true}) players.emplace_back(new Player(blockSize, voices, path, lanes));
        }
    }

    // Plays the session; an empty string when every player agreed.
    std::string play(Counts& counts)
    {
        for (int block = 0; block < kBlocksPerSession; block++) {
            events();
            const Layout layout = static_cast<Layout>(random.nextBelow(6));
            const int frames = static_cast<int>(random.nextBelow(static_cast<uint32_t>(blockSize) + 3));
            const std::string fault = layout == Layout::separate || layout == Layout::inPlace
                                          ? hostBlock(frames, layout == Layout::inPlace)
                                          : planarBlock(std::min(frames, blockSize), layout);
            if (!fault.empty()) {
                return "seed " + std::to_string(seed) + ", block " + std::to_string(block) + " (" +
                       std::to_string(frames) + " frames, " + std::to_string(voices) + " voices, " +
                       std::to_string(channels) + " host channels, layout " +
                       std::to_string(static_cast<int>(layout)) + "): " + fault;
            }
            const int processed = std::min(frames, blockSize);
            counts.blocks += static_cast<long>(players.size() / 2);
            counts.frames += static_cast<long>(players.size() / 2) * processed;
        }
        return {};
    }

private:
    template <class Event>
    void all(Event event)
    {
        for (auto& player : players) event(*player);
    }

    // The same notes and control moves for every player.
    void events()
    {
        const int count = static_cast<int>(random.nextBelow(6));
        for (int e = 0; e < count; e++) {
            const uint32_t kind = random.nextBelow(20);
            const int pitch = static_cast<int>(random.nextBelow(128));
            const int index = static_cast<int>(random.nextBelow(4));
            const float value = random.nextBelow(3) ? 2000.0f * random.next() : wildValue(random);
            const size_t voice = voices > 0 ? random.nextBelow(static_cast<uint32_t>(voices)) : 0;
            all([&](Player& p) {
                if (kind < 7) {
                    p.poly().keyOn(0, pitch, 100);
                } else if (kind < 11) {
                    p.poly().keyOff(0, held(p.poly(), pitch), 0);
                } else if (kind == 11) {
                    p.poly().ctrlChange(0, pitch % 2 ? 120 : 123, 0);
                } else if (kind == 12) {
                    p.poly().allNotesOff(pitch % 2 == 0);
                } else if (kind == 13) {
                    p.context.parameterTable.setParamValue(Zelvo_parameterIndex(voices, ZELVO_PARAMETER_PANIC), 1.0f);
                } else if (kind < 16) {
                    p.context.parameterTable.setParamValue(index, value);
                } else if (voices > 0) {
                    // One voice glides on its own, or its level jumps.
                    mydsp& osc = oscillatorOf(p.poly(), voice);
                    (kind % 2 ? osc.freqZone : osc.volumeZone) = kind % 2 ? value : value / 20.0f;
                }
            });
        }
    }

    // A pitch some voice holds, near `pitch`, or `pitch` itself.
    static int held(mydsp_poly& poly, int pitch)
    {
        for (size_t i = 0; i < poly.voiceTable.size(); i++) {
            const int note = poly.voiceTable[(pitch + i) % poly.voiceTable.size()]->currentNote;
            if (note >= 0) return note;
        }
        return pitch;
    }

    // The host path: interleaved frames of `channels` channels.
    std::string hostBlock(int frames, bool inPlace)
    {
        const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        std::vector<float> input(samples);
        for (float& s : input) s = sample(random, wildness);
        for (auto& p : players) {
            p->host.assign(samples, inPlace ? 0.0f : -3.0f);
            if (inPlace) p->host = input;
            forceRenderPath(p->path);
            float* in = inPlace ? p->host.data() : input.data();
            p->context.unityProcess(in, p->host.data(), frames, channels, channels);
        }
        for (size_t i = 1; i < players.size(); i++) {
            const std::string fault = sampleDifference(players[i]->host, players[0]->host);
            if (!fault.empty()) return describe(i) + fault;
        }
        return voiceDifferences();
    }

    // The instrument on the host's own planar buffers, which overlap: inputs
    // and outputs the same memory, outputs a few frames into the inputs, or
    // two outputs in one buffer, over the inputs or apart from them.
    std::string planarBlock(int frames, Layout layout)
    {
        const int shift = layout == Layout::planarShifted ? 1 + static_cast<int>(random.nextBelow(7)) : 0;
        // Inputs past the kept channels are silent, as the instrument asks.
        const int kept = 1 + static_cast<int>(random.nextBelow(6));
        PlanarBlock input(6, frames + shift);
        for (int c = 0; c < kept; c++) {
            for (float& s : input.samples[c]) s = sample(random, wildness);
        }
        std::vector<PlanarBlock> memories;
        const bool apart = layout == Layout::planarOutputsApart;
        for (auto& p : players) {
            memories.push_back(apart ? PlanarBlock(6, frames, -3.0f) : input);
            PlanarBlock& memory = memories.back();
            std::vector<float*> in = apart ? input.at(0) : memory.at(0);
            std::vector<float*> out = memory.at(shift);
            if (layout == Layout::planarSharedOutput || apart) out[kept - 1] = out[0];
            forceRenderPath(p->path);
            p->poly().computeChannels(frames, in.data(), out.data(), kept);
        }
        for (size_t i = 1; i < players.size(); i++) {
            for (int c = 0; c < 6; c++) {
                const std::string fault = sampleDifference(memories[i].samples[c], memories[0].samples[c]);
                if (!fault.empty()) return describe(i) + "channel " + std::to_string(c) + " " + fault;
            }
        }
        return voiceDifferences();
    }

    std::string voiceDifferences()
    {
        for (size_t i = 1; i < players.size(); i++) {
            const std::string fault = voiceDifference(players[i]->poly(), players[0]->poly(), sameSample);
            if (!fault.empty()) return describe(i) + fault;
        }
        return {};
    }

    std::string describe(size_t player) const
    {
        const char* path = players[player]->path == RenderPath::avx2 ? "avx2" : "baseline";
        return std::string(player % 2 ? "lanes" : "voice by voice") + " on " + path +
               " against voice by voice on baseline: ";
    }

    uint32_t seed;
    Random random;
    int blockSize;
    int voices;
    int channels;
    int wildness;  // percent of samples taken from the wild values
    std::vector<std::unique_ptr<Player>> players;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <first seed> <sessions>\n", argv[0]);
        return 2;
    }
    const uint32_t first = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const long sessions = std::strtol(argv[2], nullptr, 10);
    std::vector<RenderPath> paths = {RenderPath::baseline};
    if (renderPathRuns(RenderPath::avx2)) paths.push_back(RenderPath::avx2);

    Counts counts;
    for (long s = 0; s < sessions; s++) {
        Session session(first + static_cast<uint32_t>(s), paths);
        const std::string fault = session.play(counts);
        if (!fault.empty()) {
            std::fprintf(stderr, "lane differential: mismatch at %s\n", fault.c_str());
            return 1;
        }
    }
    std::fprintf(stderr,
                 "lane differential: seeds %u to %ld, %ld blocks and %ld frames compared lanes against voice by "
                 "voice (%s), no mismatch\n",
                 first, static_cast<long>(first) + sessions - 1, counts.blocks, counts.frames,
                 paths.size() > 1 ? "baseline and avx2 copies" : "baseline copy only: this CPU runs no AVX2");
    return 0;
}
