// render with no score of its own: the built-in phrase on four voices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_run.h"
#include "scratch_dir.h"
#include "sound.h"

namespace {

class DefaultScoreTest : public ScratchDirTest {};

TEST_F(DefaultScoreTest, the_phrase_steals_released_and_playing_voices_and_sounds_clearly_without_clipping)
{
    const std::string wavPath = path("phrase.wav");
    const RenderRun run = runRender({"--out", wavPath});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Standard error is no terminal here: no progress line, nothing at all.
    EXPECT_EQ(run.err, "");

    const std::vector<std::string> steals = run.linesStartingWith("Steal ");
    ASSERT_FALSE(steals.empty()) << run.out;
    // Chord changes find only released voices; the five-note chord at the end
    // has to take a playing one.
    EXPECT_EQ(steals.front(), "Steal release voice : voice_date 1 cur_date = 4 voice = 1");
    EXPECT_EQ(steals.back(), "Steal playing voice : voice_date 12 cur_date = 16 voice = 0");
    EXPECT_EQ(run.linesStartingWith("Steal release voice").size(), steals.size() - 1);
    EXPECT_EQ(run.lineStartingWith("Playing pitch"), "") << "a key-off found no voice";
    EXPECT_EQ(run.lineStartingWith("default score: "), "default score: 17 notes played");

    const RenderSummary summary = summaryOf(run, wavPath);
    const Sound sound = readSound(wavPath);
    EXPECT_EQ(summary.frames, sound.frames());
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 48000);
    EXPECT_NEAR(summary.peak, peakOf(sound), 1e-6);
    EXPECT_GT(summary.peak, 0.25);
    EXPECT_LT(summary.peak, 1.0);
}

TEST_F(DefaultScoreTest, every_note_starts_on_its_own_frame_whatever_the_block_size)
{
    // The notes fall on multiples of 24000 frames: blocks of 512 or 1000
    // frames must be split there, blocks of 64 meet them exactly.
    const std::vector<std::string> blockSizes = {"64", "512", "1000"};
    std::vector<Sound> renders;
    for (const std::string& block : blockSizes) {
        const std::string wavPath = path("block" + block + ".wav");
        const RenderRun run = runRender({"--block", block, "--out", wavPath});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        renders.push_back(readSound(wavPath));
    }
    for (size_t i = 1; i < renders.size(); i++) {
        ASSERT_EQ(renders[i].samples.size(), renders[0].samples.size());
        EXPECT_TRUE(renders[i].samples == renders[0].samples)
            << "blocks of " << blockSizes[i] << " frames sound different from blocks of " << blockSizes[0];
    }
}

}  // namespace
