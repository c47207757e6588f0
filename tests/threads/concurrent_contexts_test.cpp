#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "abi/plugin_fixture.h"
#include "event_queue.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlockFrames = 256;
constexpr int kHostChannels = 2;
constexpr int kVoices = 8;
constexpr int kPlayers = 3;
constexpr int kCycles = 24;

// Who may use a player's context, as the Unity component keeps it: nobody
// (closed), its audio thread when it wants to (idle), its audio thread right
// now (busy).
enum : int { kClosed, kIdle, kBusy };

// One sound source of the mixer: a context played on its own audio thread
// and fed through its own event queue.
struct Player {
    EventQueue<256> events;
    std::atomic<int> state{kClosed};
    ZelvoContext* context = nullptr;  // handed between the threads through state
    std::atomic<long> blocks{0};
    long applied = 0;   // the audio thread's until it is joined
    float peak = 0.0f;  // likewise
    std::thread audio;
};

// The audio thread: initialises its first context itself, at the same
// moment as the other players' threads (the first initialisations of the
// process, so they race to fill the sine table), then at every block takes
// the context if it is open, makes the queued calls and processes a block of
// constant 1.0, so each sounding voice is a plain sine.
void play(Player& player, std::atomic<int>& starting, const std::atomic<bool>& stop)
{
    const ZelvoPluginApi& api = plugin();
    starting.fetch_sub(1, std::memory_order_acq_rel);
    while (starting.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    api.Zelvo_contextInit(player.context, kRate);
    player.state.store(kIdle, std::memory_order_release);
    std::vector<float> block(kBlockFrames * kHostChannels);
    while (!stop.load(std::memory_order_acquire)) {
        int idle = kIdle;
        if (!player.state.compare_exchange_strong(idle, kBusy, std::memory_order_acquire)) {
            std::this_thread::yield();
            continue;
        }
        player.applied += player.events.drainTo(api, player.context);
        std::fill(block.begin(), block.end(), 1.0f);
        api.Zelvo_process(player.context, block.data(), block.data(), kBlockFrames, kHostChannels);
        for (float x : block) player.peak = std::max(player.peak, std::fabs(x));
        player.state.store(kIdle, std::memory_order_release);
        player.blocks.fetch_add(1, std::memory_order_release);
        // An audio thread waits for the device between blocks. Without that
        // pause a player would take its context back at once, and on a
        // machine with fewer cores than threads the main thread could wait
        // a very long time for the idle moment it needs to replace it.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

ZelvoContext* newInitialisedContext(int voices)
{
    ZelvoContext* context = plugin().Zelvo_contextNew(kBlockFrames, voices);
    plugin().Zelvo_contextInit(context, kRate);
    return context;
}

// The main thread replaces a player's context, as the component does when
// the audio configuration changes: it waits at most for the block in
// progress, then deletes, creates and initialises on this thread.
void reopen(Player& player)
{
    int idle = kIdle;
    while (!player.state.compare_exchange_weak(idle, kClosed, std::memory_order_acquire)) {
        idle = kIdle;
        std::this_thread::yield();
    }
    plugin().Zelvo_delete(player.context);
    player.context = newInitialisedContext(kVoices);
    player.state.store(kIdle, std::memory_order_release);
}

// Queues one cycle of calls: the group level and frequency, a chord that
// needs more voices than there are now and then, a release, and from time to
// time the controllers and a hard all-notes-off. Returns the calls queued.
int queueCycle(Player& player, int cycle, int& refused)
{
    using Kind = InstrumentEvent::Kind;
    std::vector<InstrumentEvent> calls = {
        {Kind::setParameter, 2, 0, -6.0f - static_cast<float>(cycle % 12)},
        {Kind::setParameter, 1, 0, 220.0f + 10.0f * static_cast<float>(cycle)},
    };
    for (int k = 0; k < 3 + cycle % 4; k++) calls.push_back({Kind::noteOn, 48 + (cycle * 5 + k * 7) % 36, 100, 0.0f});
    calls.push_back({Kind::noteOff, 48 + (cycle * 5) % 36, 0, 0.0f});
    if (cycle % 5 == 4) calls.push_back({Kind::controlChange, 123, 0, 0.0f});
    if (cycle % 7 == 6) calls.push_back({Kind::allNotesOff, 0, 1, 0.0f});
    for (const InstrumentEvent& call : calls) {
        if (!player.events.tryEnqueue(call)) refused++;
    }
    return static_cast<int>(calls.size());
}

// Every player has processed at least `count` more blocks than `seen`.
void awaitBlocks(const std::vector<std::unique_ptr<Player>>& players, const std::vector<long>& seen, long count)
{
    for (size_t i = 0; i < players.size(); i++) {
        while (players[i]->blocks.load(std::memory_order_acquire) < seen[i] + count) std::this_thread::yield();
    }
}

// Standard output goes to /dev/null while it lives: the steals print a line
// each, which would only flood the log. (On Windows the lines go to the
// standard output handle, which is left alone.)
class QuietStdout {
#ifndef _WIN32
public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        const int sink = ::open("/dev/null", O_WRONLY);
        ::dup2(sink, STDOUT_FILENO);
        ::close(sink);
    }
    ~QuietStdout()
    {
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }

private:
    int saved;
#endif
};

// Contexts processing on several threads while the main thread creates,
// initialises, plays and deletes other contexts, and queues parameter writes
// and notes for the playing ones. Under ThreadSanitizer any data race between
// them (on the shared sine table, the process-wide registry of the controls,
// a count of dropped diagnostic lines) fails the run; here the players are
// checked to have sounded and to have made every call queued for them.
TEST(ConcurrentContexts, PlayOnTheirOwnThreadsWhileTheMainThreadCreatesInitialisesAndDeletesOthers)
{
    const ZelvoPluginApi& api = plugin();
    QuietStdout quiet;
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < kPlayers; i++) {
        players.push_back(std::make_unique<Player>());
        players.back()->context = api.Zelvo_contextNew(kBlockFrames, kVoices);
        ASSERT_NE(players.back()->context, nullptr);
    }
    std::atomic<int> starting{kPlayers};
    for (auto& player : players) {
        player->audio = std::thread(play, std::ref(*player), std::ref(starting), std::cref(stop));
    }

    std::vector<int> queued(kPlayers, 0);
    int refused = 0;
    std::vector<long> seen(kPlayers, 0);
    awaitBlocks(players, seen, 1);
    for (int cycle = 0; cycle < kCycles; cycle++) {
        for (int i = 0; i < kPlayers; i++) {
            seen[i] = players[i]->blocks.load(std::memory_order_acquire);
            queued[i] += queueCycle(*players[i], cycle, refused);
        }
        // A context of its own on the main thread, from creation to deletion,
        // voice counts 1 to 4 (one voice has no group controls).
        ZelvoContext* spare = newInitialisedContext(1 + cycle % 4);
        api.Zelvo_setParameterValue(spare, 0, 440.0f);
        api.Zelvo_keyOn(spare, 0, 69, 100);
        std::vector<float> block(kBlockFrames * kHostChannels, 1.0f);
        api.Zelvo_process(spare, block.data(), block.data(), kBlockFrames, kHostChannels);
        api.Zelvo_delete(spare);

        reopen(*players[cycle % kPlayers]);
        awaitBlocks(players, seen, 2);
    }
    stop.store(true, std::memory_order_release);
    for (auto& player : players) player->audio.join();

    EXPECT_EQ(refused, 0) << "the queues were sized for a cycle's calls";
    for (int i = 0; i < kPlayers; i++) {
        Player& player = *players[i];
        // Calls queued after the last block are made now, on this thread.
        player.applied += player.events.drainTo(api, player.context);
        EXPECT_EQ(player.applied, queued[i]) << "player " << i;
        EXPECT_GT(player.peak, 0.1f) << "player " << i << " never sounded";
        api.Zelvo_delete(player.context);
    }
}

}  // namespace
