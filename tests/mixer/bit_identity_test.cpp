// Effects driven as the mixer drives them play, sample for sample, what plain
// contexts of the plain plug-in play when cut at the frames the notes land on.
#include <gtest/gtest.h>

#include <cstdio>

#include "mixer_session.h"
#include "support/float_bits.h"

namespace {

struct Layout {
    uint32_t sampleRate;
    uint32_t blockSize;
    int channels;
};

class MixerBitIdentity : public ::testing::TestWithParam<Layout> {};

// One long session over two effects touching every rule once: parameters and
// ids, plain and timed notes (late, across blocks, several on one frame, more
// than 8 at once), the clock jumping over a bypass, muted and paused blocks,
// in-place buffers, a reset, a block longer than the block size, releases.
TEST_P(MixerBitIdentity, two_effects_driven_as_the_mixer_drives_them_match_plain_contexts_cut_at_the_same_frames)
{
    const Layout layout = GetParam();
    const uint32_t n = layout.blockSize;
    MixerSession session(layout.sampleRate, n, layout.channels);
    const int a = session.add();  // Instance 1, the default
    const int b = session.add();
    session.setParameter(b, 3, 2.4f);  // Instance 2
    session.setParameter(a, 2, -12.0f);
    session.setParameter(a, 1, 660.0f);
    session.block(n);
    EXPECT_EQ(session.soundingSamples(a), 0) << "no note yet: a ring modulator without voices is silent";

    session.keyOn(1, 60, 100);
    session.keyOnAt(1, session.clock() + 17, 64, 90);
    session.keyOnAt(1, session.clock() + 17, 67, 90);  // one frame: in the order sent
    session.keyOffAt(1, session.clock() + 17, 64);
    session.keyOnAt(2, session.clock() + n + n / 3, 72, 80);  // lands in the block after next
    session.block(n);
    EXPECT_GT(session.soundingSamples(a), 0);
    session.block(n, kPlaying, true);  // in place
    EXPECT_GT(session.soundingSamples(b), 0);

    for (int p = 0; p < 12; p++) session.keyOnAt(2, session.clock() + 3 + 3 * p, 48 + p, 100);  // 12 on 8 voices
    session.keyOnAt(1, session.clock() - 40, 50, 100);  // late: frame 0
    session.keyOffAt(1, session.clock() + n - 1, 60);   // the block's last frame
    session.block(n);

    session.setParameter(a, 1, 220.0f);
    session.setParameter(a, 0, 0.0f);
    session.block(n, kPlaying | kEffectStateMuted);
    EXPECT_EQ(session.soundingSamples(a), 0) << "muted";

    session.keyOnAt(1, session.clock() + n / 2, 55, 100);
    session.pausedBlock(n);  // the clock stands still: the note waits
    EXPECT_EQ(session.soundingSamples(a), 0) << "paused";
    session.block(n);

    session.keyOnAt(2, session.clock() + 20, 41, 100);  // falls in the bypass gap: late
    session.bypass(3 * n + 11);
    session.keyOnAt(2, session.clock() - 500, 40, 100);  // sent late
    session.block(n, 0);                                 // edit mode: runs as usual

    session.keyOn(1, 70, 100);
    session.keyOnAt(1, session.clock() + 2, 69, 100);
    session.reset(a);  // the two notes above are discarded, every voice freed
    session.keyOnAt(1, session.clock() + 9, 71, 100);
    session.block(n);

    session.setParameter(a, 3, 2.0f);  // now shared: both effects hold 2
    session.keyOn(2, 80, 100);
    session.allNotesOffAt(2, session.clock() + n / 2, false);
    session.keyOnAt(2, session.clock() + n / 2 + 1, 81, 100);
    session.block(n);

    session.keyOnAt(2, session.clock() + n + 5, 30, 100);
    session.allNotesOffAt(2, session.clock() + 2 * n + 3, true);
    session.block(3 * n + 7);  // longer than the block size: sliced
    session.block(n / 2 + 1);  // a shorter block

    session.release(b);
    session.keyOn(2, 61, 100);  // a only
    session.block(n);
    session.release(a);
    session.keyOn(2, 62, 100);  // nobody: false
    session.keyOn(1, 62, 100);

    const MixerFigures& figures = session.figures();
    EXPECT_GT(figures.lateNotes, 2);
    std::printf("mixer host (%u Hz, block %u, %d channels): %ld blocks, %ld samples, %ld notes, %ld late notes "
                "compared bit for bit\n",
                layout.sampleRate, n, layout.channels, figures.blocks, figures.samples, figures.notes,
                figures.lateNotes);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MixerBitIdentity,
                         ::testing::Values(Layout{48000, 256, 2}, Layout{44100, 512, 1}, Layout{48000, 128, 6},
                                           Layout{96000, 1024, 8}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::to_string(info.param.sampleRate) + "Hz_block" +
                                    std::to_string(info.param.blockSize) + "_" +
                                    std::to_string(info.param.channels) + "ch";
                         });

// Measured on the audio alone, without the reference: a note sent for frame
// k of a block is silent before k and sounds from just after it (the ring
// modulator's carrier starts at phase 0, so frame k itself may be 0).
TEST(MixerTiming, a_timed_note_is_silent_before_its_frame_and_sounds_right_after_it)
{
    for (const uint32_t frame : {0u, 1u, 100u, 255u}) {
        SCOPED_TRACE(frame);
        MixerSession session(48000, 256, 2);
        const int effect = session.add();
        session.block(256);
        session.keyOnAt(1, session.clock() + frame, 69, 100);
        session.block(256);
        const std::vector<float>& out = session.output(effect);
        size_t first = out.size();
        for (size_t i = 0; i < out.size(); i++) {
            if (out[i] != 0.0f) {
                first = i;
                break;
            }
        }
        ASSERT_LT(first, out.size()) << "the note never sounded";
        EXPECT_GE(first / 2, frame);
        EXPECT_LE(first / 2, frame + 1);
    }
}

TEST(MixerTiming, a_note_for_a_later_block_waits_for_it_and_a_reset_discards_it)
{
    MixerSession session(48000, 64, 2);
    const int effect = session.add();
    session.keyOnAt(1, 64 + 10, 69, 100);
    session.block(64);
    EXPECT_EQ(session.soundingSamples(effect), 0) << "the note belongs to the next block";
    session.block(64);
    EXPECT_GT(session.soundingSamples(effect), 0);
    session.keyOnAt(1, session.clock() + 3, 72, 100);
    session.reset(effect);
    session.block(64);
    EXPECT_EQ(session.soundingSamples(effect), 0) << "reset frees every voice and discards the note sent before it";
}

// A host of API 1.0 fills no block size: the effect takes blocks of 4096.
TEST(MixerTiming, a_state_without_the_block_size_gives_blocks_of_4096_frames)
{
    HostedEffect effect(48000, 7, 56);
    ASSERT_EQ(effect.createStatus(), kEffectOk);
    ReferenceEffect reference(48000, 4096);
    MixerFigures figures;
    std::vector<float> in(4096 * 2, 0.25f);
    std::vector<float> out(in.size());
    std::vector<float> expected(in.size());
    ASSERT_TRUE(mixerLibrary().ZelvoMixer_keyOnAt(1, 4000, 69, 100));
    reference.send({SentNote::Kind::keyOn, true, 4000, 69, 100});
    ASSERT_TRUE(mixerLibrary().ZelvoMixer_keyOffAt(1, 4001, 69));
    reference.send({SentNote::Kind::keyOff, true, 4001, 69, 0});
    EXPECT_EQ(effect.process(in.data(), out.data(), 4096, 2, 0, kPlaying), kEffectOk);
    reference.process(in.data(), expected.data(), 4096, 2, 0, kPlaying, figures);
    EXPECT_EQ(firstDifference(out, expected), "");
    EXPECT_NE(out[2 * 4095], 0.0f);
}

}  // namespace
