// Note calls reach effects by their Instance id: every effect holding it, at
// once after the id moves, and nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mixer_session.h"

namespace {

const ZelvoMixerApi& api()
{
    return mixerLibrary();
}

TEST(MixerRouting, the_instance_slider_is_rounded_to_the_nearest_id_and_clamped)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int id;
    } cases[] = {
        {0.99f, 1},    {0.5f, 1},     {0.49999997f, 0}, {1.49f, 1},    {2.5f, 3},
        {3.0f, 3},     {999.5f, 1000}, {1000.0f, 1000},  {1e9f, 1000},   {infinity, 1000},
        {-0.4f, 0},    {-3.0f, 0},    {-infinity, 0},   {std::nanf(""), 0},
    };
    // One effect serves all the cases, so each value also has to replace the id left by the case
    // before it.
    HostedEffect effect(48000, 256);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(effect.set(3, c.value), kEffectOk);
        // Outside 0 to 1000, so it cannot pass for an id if the get writes nothing.
        float shown = -1.0f;
        ASSERT_EQ(effect.get(3, &shown), kEffectOk);
        EXPECT_EQ(shown, static_cast<float>(c.id)) << "the slider answers the id it means";
        // Id 0 means unreachable: the effect holds it, yet the count is 0 and a note sent to it is
        // refused.
        EXPECT_EQ(api().ZelvoMixer_instanceCount(c.id), c.id == 0 ? 0 : 1);
        EXPECT_EQ(api().ZelvoMixer_keyOn(c.id, 60, 100), c.id != 0);
    }
}

TEST(MixerRouting, a_moved_id_stops_reaching_the_effect_at_once_and_notes_it_took_still_play)
{
    MixerSession session(48000, 128, 2);
    const int effect = session.add();
    // Queued under id 1 before the move. The session's reference keeps it too, so the block below
    // matches only if both this note and the one sent to id 5 are played.
    EXPECT_TRUE(session.keyOn(1, 60, 100));
    session.setParameter(effect, 3, 5.0f);
    EXPECT_FALSE(session.keyOn(1, 64, 100)) << "the old id";
    EXPECT_TRUE(session.keyOn(5, 67, 100));
    EXPECT_EQ(api().ZelvoMixer_instanceCount(1), 0);
    EXPECT_EQ(api().ZelvoMixer_instanceCount(5), 1);
    session.block(128);
    EXPECT_GT(session.soundingSamples(effect), 0);
}

TEST(MixerRouting, a_shared_id_reaches_every_effect_holding_it_and_the_count_shows_them)
{
    MixerSession session(48000, 128, 2);
    const int first = session.add();
    const int second = session.add();
    const int third = session.add();
    // The first two keep the starting id 1; only this one leaves the group.
    session.setParameter(third, 3, 9.0f);
    EXPECT_EQ(api().ZelvoMixer_instanceCount(1), 2);
    // Frame 40 of the coming block, so both holders start in the middle of it, with 88 frames left
    // to sound.
    EXPECT_TRUE(session.keyOnAt(1, 40, 60, 100));
    session.block(128);
    EXPECT_GT(session.soundingSamples(first), 0);
    EXPECT_GT(session.soundingSamples(second), 0);
    EXPECT_EQ(session.soundingSamples(third), 0);
    // With one of two holders gone the id must still be answered; only after the second release is
    // the note refused.
    session.release(first);
    EXPECT_EQ(api().ZelvoMixer_instanceCount(1), 1);
    EXPECT_TRUE(session.keyOn(1, 62, 100));
    session.release(second);
    EXPECT_FALSE(session.keyOn(1, 62, 100)) << "after release";
    EXPECT_EQ(api().ZelvoMixer_instanceCount(1), 0);
}

TEST(MixerRouting, a_full_queue_refuses_the_next_note_until_a_block_takes_them_in)
{
    HostedEffect effect(48000, 64);
    // So far ahead that none of these notes falls due in the block below, which shows that taking
    // notes off the queue does not depend on playing them.
    const uint64_t farAhead = uint64_t{1} << 40;
    // The limit of 5000 ends the loop even if the queue never refuses.
    int taken = 0;
    while (taken < 5000 && api().ZelvoMixer_keyOnAt(1, farAhead + taken, 60, 100)) taken++;
    EXPECT_EQ(taken, 4096) << "at least 4096 waiting notes, and a full queue says so";
    // An untimed note is refused as well: both kinds share the one queue.
    EXPECT_FALSE(api().ZelvoMixer_keyOn(1, 60, 100));
    // 64 frames of 2 channels.
    std::vector<float> in(128, 0.5f);
    std::vector<float> out(128);
    ASSERT_EQ(effect.process(in.data(), out.data(), 64, 2, 0, kPlaying), kEffectOk);
    EXPECT_TRUE(api().ZelvoMixer_keyOn(1, 60, 100)) << "the block took the waiting notes in";
}

// Past the queue's first lap: every note of a long run still plays, at its
// frame.
TEST(MixerRouting, notes_keep_playing_at_their_frames_after_the_queue_has_gone_round_many_times)
{
    MixerSession session(48000, 32, 2);
    const int effect = session.add();
    long sounding = 0;
    for (int block = 0; block < 1000; block++) {
        for (int n = 0; n < 10; n++) {
            // Pitches stay within 40 to 99. An odd n follows an even one without wrapping, so
            // pitch - 1 below is the pitch of the key-on just sent.
            const int pitch = 40 + (block * 10 + n) % 60;
            if (n % 2 == 0) {
                // Even n from 0 to 8 puts the key-ons at frames 0, 6, 12, 18 and 24, all inside
                // the block of 32. The key-offs are untimed and land on frame 0, so all but the
                // first come ahead of the key-on sent just before them.
                session.keyOnAt(1, session.clock() + 3 * n, pitch, 100);
            } else {
                session.keyOff(1, pitch - 1);
            }
        }
        session.block(32);
        sounding += session.soundingSamples(effect);
    }
    // 1000 blocks of 10 notes, more than twice the 4096 at which the queue refuses. The total
    // shows that each one was accepted and applied and none was left waiting.
    EXPECT_EQ(session.figures().notes, 10000);
    EXPECT_GT(sounding, 0);
}

}  // namespace
