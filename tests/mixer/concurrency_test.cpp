// Note calls from several script threads while the audio thread runs blocks,
// an effect's id moves and another effect is created and released again and
// again: nothing crashes, no taken note is lost or doubled, none reaches a
// freed effect (ThreadSanitizer and AddressSanitizer watch this run), and
// afterwards both effects play exactly the notes they took, at their ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "mixer_session.h"
#include "support/float_bits.h"

namespace {

constexpr int kSenders = 4;
constexpr int kNotesPerSender = 240;
constexpr uint32_t kBlock = 128;
// One block per note call at most: above the 2880 calls the senders make.
constexpr int kMaxBlocksWhileSending = 4000;
// Every note is timed after the blocks run while the threads send: which
// notes an effect took decides what it plays, not when they arrived.
constexpr uint64_t kFirstTick = uint64_t{kBlock} * (kMaxBlocksWhileSending + 8);
constexpr uint64_t kTickStep = 37;

// Ids: the moving effect flips between 5 and 6, the steady one holds 7, the
// one created and released again and again takes 8.
constexpr int kMovingIds[] = {5, 6};
constexpr int kSteadyId = 7;
constexpr int kComingAndGoingId = 8;

struct Taken {
    std::mutex lock;  // the test's own bookkeeping, not the library's
    std::vector<SentNote> moving;
    std::vector<SentNote> steady;
};

void sendNotes(int sender, std::atomic<int>& callsMade, std::atomic<int>& finished, Taken& taken)
{
    const ZelvoMixerApi& api = mixerLibrary();
    for (int k = 0; k < kNotesPerSender; k++) {
        const uint64_t tick = kFirstTick + (static_cast<uint64_t>(k) * kSenders + sender) * kTickStep;
        const int pitch = 40 + (k * 7 + sender * 3) % 50;
        const bool on = k % 3 != 2;
        const SentNote note{on ? SentNote::Kind::keyOn : SentNote::Kind::keyOff, true, tick, pitch, on ? 100 : 0};
        const int targets[] = {kMovingIds[k % 2], kSteadyId, kComingAndGoingId};
        for (const int id : targets) {
            const bool ok = on ? api.ZelvoMixer_keyOnAt(id, tick, pitch, 100) : api.ZelvoMixer_keyOffAt(id, tick, pitch);
            callsMade.fetch_add(1);
            if (!ok || id == kComingAndGoingId) continue;
            std::lock_guard<std::mutex> hold(taken.lock);
            (id == kSteadyId ? taken.steady : taken.moving).push_back(note);
        }
        if (k % 16 == 15) {
            api.ZelvoMixer_instanceCount(kSteadyId);
            // Spread over many blocks, ids and lifetimes.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    finished.fetch_add(1);
}

TEST(MixerThreads, notes_from_four_threads_while_blocks_run_and_ids_move_all_play_at_their_ticks)
{
    HostedEffect moving(48000, kBlock);
    HostedEffect steady(48000, kBlock);
    ASSERT_EQ(moving.set(3, static_cast<float>(kMovingIds[0])), kEffectOk);
    ASSERT_EQ(steady.set(3, static_cast<float>(kSteadyId)), kEffectOk);

    std::atomic<int> finished{0};
    std::atomic<int> callsMade{0};
    std::atomic<int> blocksRun{0};
    Taken taken;
    // The mixer's audio thread: both effects, block after block.
    std::thread audio([&] {
        std::vector<float> in(kBlock * 2, 0.25f);
        std::vector<float> out(in.size());
        uint64_t tick = 0;
        int callsSeen = 0;
        for (int b = 0; b < kMaxBlocksWhileSending && (finished.load() < kSenders || b < 4); b++, tick += kBlock) {
            moving.process(in.data(), out.data(), kBlock, 2, tick, kPlaying);
            steady.process(in.data(), out.data(), kBlock, 2, tick, kPlaying);
            blocksRun.store(b + 1);
            // At most one block per note call, however fast this thread
            // runs, so the clock stays short of the notes' ticks.
            while (callsMade.load() == callsSeen && finished.load() < kSenders) std::this_thread::yield();
            callsSeen = callsMade.load();
        }
    });
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; s++) senders.emplace_back(sendNotes, s, std::ref(callsMade), std::ref(finished), std::ref(taken));
    // The main thread: the id moves, and a third effect comes and goes.
    int moves = 0;
    int lifetimes = 0;
    while (finished.load() < kSenders || moves < 50) {
        EXPECT_EQ(moving.set(3, static_cast<float>(kMovingIds[++moves % 2])), kEffectOk);
        HostedEffect comingAndGoing(48000, kBlock);
        comingAndGoing.set(3, static_cast<float>(kComingAndGoingId));
        lifetimes++;
        std::this_thread::yield();
    }
    for (auto& sender : senders) sender.join();
    audio.join();
    ASSERT_LT(blocksRun.load(), kMaxBlocksWhileSending) << "the senders outlasted the blocks before the first tick";

    EXPECT_EQ(taken.steady.size(), static_cast<size_t>(kSenders * kNotesPerSender)) << "the steady id took every note";
    EXPECT_GT(taken.moving.size(), 0u);

    // Both effects against references that took the same notes: the notes
    // are sorted by tick (all distinct), which is the order they land in.
    const auto byTick = [](const SentNote& x, const SentNote& y) { return x.tick < y.tick; };
    std::sort(taken.moving.begin(), taken.moving.end(), byTick);
    std::sort(taken.steady.begin(), taken.steady.end(), byTick);
    struct Check {
        HostedEffect& effect;
        const std::vector<SentNote>& notes;
        const char* name;
    } checks[] = {{moving, taken.moving, "moving"}, {steady, taken.steady, "steady"}};
    const uint64_t lastTick = kFirstTick + static_cast<uint64_t>(kSenders * kNotesPerSender) * kTickStep + kBlock;
    MixerFigures figures;
    for (const Check& check : checks) {
        ReferenceEffect reference(48000, kBlock);
        for (const SentNote& note : check.notes) reference.send(note);
        std::vector<float> in(kBlock * 2, 0.25f);
        std::vector<float> out(in.size());
        std::vector<float> expected(in.size());
        long differing = 0;
        long sounding = 0;
        for (uint64_t tick = 0; tick < lastTick; tick += kBlock) {
            if (tick < uint64_t{kBlock} * blocksRun.load()) {
                reference.process(in.data(), expected.data(), kBlock, 2, tick, kPlaying, figures);
                continue;  // the effect played these blocks on the audio thread
            }
            check.effect.process(in.data(), out.data(), kBlock, 2, tick, kPlaying);
            reference.process(in.data(), expected.data(), kBlock, 2, tick, kPlaying, figures);
            differing += !firstDifference(out, expected).empty();
            for (float sample : out) sounding += sample != 0.0f;
        }
        EXPECT_EQ(differing, 0) << check.name << " blocks differ from the notes it took";
        EXPECT_GT(sounding, 0) << check.name;
    }
    std::printf("mixer threads: %d senders, %zu + %zu notes taken, %d id moves, %d effects created and released, "
                "%d blocks while sending; %ld notes compared bit for bit\n",
                kSenders, taken.moving.size(), taken.steady.size(), moves, lifetimes, blocksRun.load(),
                figures.notes);
}

}  // namespace
