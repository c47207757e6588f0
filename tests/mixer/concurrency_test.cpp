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

// How far the threads have come, for pacing them against each other.
struct Progress {
    std::atomic<int> callsMade{0};
    std::atomic<int> finished{0};  // senders done
    std::atomic<int> blocksRun{0};
};

void sendNotes(int sender, Progress& progress, Taken& taken)
{
    const ZelvoMixerApi& api = mixerLibrary();
    for (int k = 0; k < kNotesPerSender; k++) {
        const uint64_t tick = kFirstTick + (static_cast<uint64_t>(k) * kSenders + sender) * kTickStep;
        const int pitch = 40 + (k * 7 + sender * 3) % 50;
        const bool on = k % 3 != 2;
        const SentNote note{on ? SentNote::Kind::keyOn : SentNote::Kind::keyOff, true, tick, pitch, on ? 100 : 0};
        const int targets[] = {kMovingIds[k % 2], kSteadyId, kComingAndGoingId};
        for (const int id : targets) {
            const bool ok =
                on ? api.ZelvoMixer_keyOnAt(id, tick, pitch, 100) : api.ZelvoMixer_keyOffAt(id, tick, pitch);
            progress.callsMade.fetch_add(1);
            if (!ok || id == kComingAndGoingId) continue;
            std::lock_guard<std::mutex> hold(taken.lock);
            (id == kSteadyId ? taken.steady : taken.moving).push_back(note);
        }
        if (k % 8 == 7) {
            api.ZelvoMixer_instanceCount(kSteadyId);
            // Spread over many blocks, ids and lifetimes: a short wait for
            // the next block (bounded, as the audio thread may be waiting
            // for calls in turn).
            const int seen = progress.blocksRun.load();
            for (int spin = 0; spin < 20000 && progress.blocksRun.load() == seen; spin++) std::this_thread::yield();
        }
    }
    progress.finished.fetch_add(1);
}

TEST(MixerThreads, notes_from_four_threads_while_blocks_run_and_ids_move_all_play_at_their_ticks)
{
    HostedEffect moving(48000, kBlock);
    HostedEffect steady(48000, kBlock);
    ASSERT_EQ(moving.set(3, static_cast<float>(kMovingIds[0])), kEffectOk);
    ASSERT_EQ(steady.set(3, static_cast<float>(kSteadyId)), kEffectOk);

    Progress progress;
    Taken taken;
    // The mixer's audio thread: both effects, block after block.
    std::thread audio([&] {
        std::vector<float> in(kBlock * 2, 0.25f);
        std::vector<float> out(in.size());
        uint64_t tick = 0;
        int callsSeen = 0;
        const auto sending = [&](int b) { return progress.finished.load() < kSenders || b < 4; };
        for (int b = 0; b < kMaxBlocksWhileSending && sending(b); b++, tick += kBlock) {
            moving.process(in.data(), out.data(), kBlock, 2, tick, kPlaying);
            steady.process(in.data(), out.data(), kBlock, 2, tick, kPlaying);
            progress.blocksRun.store(b + 1);
            // At most one block per note call, however fast this thread
            // runs, so the clock stays short of the notes' ticks.
            while (progress.callsMade.load() == callsSeen && progress.finished.load() < kSenders) {
                std::this_thread::yield();
            }
            callsSeen = progress.callsMade.load();
        }
    });
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; s++) senders.emplace_back(sendNotes, s, std::ref(progress), std::ref(taken));
    // The main thread: the id moves, and a third effect comes and goes.
    int moves = 0;
    int lifetimes = 0;
    while (progress.finished.load() < kSenders || moves < 50) {
        EXPECT_EQ(moving.set(3, static_cast<float>(kMovingIds[++moves % 2])), kEffectOk);
        // Plain parameters written while blocks run, with the values they
        // hold, so what plays stays known.
        EXPECT_EQ(moving.set(1, mixerDefinition().paramdefs[1].defaultval), kEffectOk);
        EXPECT_EQ(steady.set(2, mixerDefinition().paramdefs[2].defaultval), kEffectOk);
        HostedEffect comingAndGoing(48000, kBlock);
        comingAndGoing.set(3, static_cast<float>(kComingAndGoingId));
        lifetimes++;
        std::this_thread::yield();
    }
    for (auto& sender : senders) sender.join();
    audio.join();
    ASSERT_LT(progress.blocksRun.load(), kMaxBlocksWhileSending)
        << "the senders outlasted the blocks before the first tick";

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
            if (tick < uint64_t{kBlock} * progress.blocksRun.load()) {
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
                kSenders, taken.moving.size(), taken.steady.size(), moves, lifetimes, progress.blocksRun.load(),
                figures.notes);
}

// Release waits for note calls still inside the effect: four threads call
// its id without pause while it is made and released again and again. A
// call that reached a freed effect is what AddressSanitizer reports.
TEST(MixerThreads, an_effect_released_while_four_threads_call_its_id_is_never_reached_after_release)
{
    std::atomic<bool> calling{true};
    std::atomic<long> taken{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < kSenders; c++) {
        callers.emplace_back([&, c] {
            const ZelvoMixerApi& api = mixerLibrary();
            while (calling.load()) {
                taken += api.ZelvoMixer_keyOn(kComingAndGoingId, 60 + c, 100);
                taken += api.ZelvoMixer_keyOffAt(kComingAndGoingId, 1000, 60 + c);
                api.ZelvoMixer_instanceCount(kComingAndGoingId);
            }
        });
    }
    int lifetimes = 0;
    for (; lifetimes < 200; lifetimes++) {
        HostedEffect effect(48000, 64);
        ASSERT_EQ(effect.set(3, static_cast<float>(kComingAndGoingId)), kEffectOk);
        // Released once a call has met it (a second at most): paced by the
        // callers, not by a count of yields, each of which waits a whole time
        // slice when the machine has fewer cores than threads.
        const long before = taken.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (taken.load() == before && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    calling.store(false);
    for (auto& caller : callers) caller.join();
    EXPECT_GT(taken.load(), 0) << "the calls met live effects";
    EXPECT_FALSE(mixerLibrary().ZelvoMixer_keyOn(kComingAndGoingId, 60, 100));
}

}  // namespace
