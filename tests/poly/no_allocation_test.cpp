#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio_block.h"
#include "generated/mydsp.h"
#include "poly/diagnostic_line.h"
#include "poly/mydsp_poly.h"
#include "stdout_redirect.h"

// Every heap allocation of this test program goes through here, so a test can
// count what happens between two points.
namespace {
bool countingAllocations = false;
long allocationCount = 0;

void* allocate(std::size_t size)
{
    if (countingAllocations) allocationCount++;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(PolyRealTime, NotesAndRenderingAllocateNothingAfterConstruction)
{
    for (bool manage : {true, false}) {
        SCOPED_TRACE(manage);
        mydsp_poly poly(new mydsp(), 3, manage, true);
        mydsp_poly silent(new mydsp(), 0, manage, true);
        poly.init(48000);
        silent.init(48000);
        AudioBlock in(6, 5000, 0.5f);
        AudioBlock out(6, 5000);
        testing::internal::CaptureStdout();

        allocationCount = 0;
        countingAllocations = true;
        for (int pitch = 60; pitch < 66; pitch++) poly.keyOn(0, pitch, 100);  // three steals
        poly.compute(256, in.channels(), out.channels());
        poly.keyOff(0, 64, 0);
        poly.keyOff(0, 99, 0);  // not found
        poly.keyOn(0, 70, 100);  // steals the releasing voice
        poly.compute(5000, in.channels(), out.channels());
        poly.compute(123.0, 4096, in.channels(), out.channels());
        poly.ctrlChange(0, 64, 0);
        poly.ctrlChange(0, 123, 0);
        poly.pitchWheel(0, 100);
        poly.compute(0, in.channels(), out.channels());
        poly.allNotesOff(false);
        poly.allNotesOff(true);
        silent.keyOn(0, 60, 100);
        silent.keyOff(0, 60, 0);
        silent.compute(5000, in.channels(), out.channels());
        countingAllocations = false;

        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(allocationCount, 0);
        EXPECT_EQ(printed,
                  "Steal playing voice : voice_date 0 cur_date = 3 voice = 0\n"
                  "Steal playing voice : voice_date 1 cur_date = 4 voice = 1\n"
                  "Steal playing voice : voice_date 2 cur_date = 5 voice = 2\n"
                  "Playing pitch = 99 not found\n"
                  "Steal release voice : voice_date 4 cur_date = 6 voice = 1\n"
                  "DSP is not polyphonic...\n"
                  "DSP is not polyphonic...\n");
    }
}

// Standard output a full pipe that nobody reads: a long storm of notes, every
// one a steal or a not-found line, still finishes, drops every line it cannot
// write (and writes no fragment of one), and allocates nothing.
TEST(PolyRealTime, NoteStormOnAFullStdoutPipeFinishesDroppingEveryLineWithoutAllocating)
{
    constexpr int kNotes = 4000;
    mydsp_poly poly(new mydsp(), 4, true, true);
    mydsp_poly silent(new mydsp(), 0, true, true);
    poly.init(48000);
    silent.init(48000);
    AudioBlock in(6, 64, 0.5f);
    AudioBlock out(6, 64);
    std::optional<StdoutRedirect> stdoutPipe(std::in_place);
    const size_t held = stdoutPipe->fill();
    const uint64_t droppedBefore = droppedDiagnosticLines();

    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false;
    std::thread audio([&] {
        allocationCount = 0;
        countingAllocations = true;
        for (int i = 0; i < kNotes; i++) {
            poly.keyOn(0, 40 + i % 40, 100);  // no voice is ever released: a steal from the fifth on
            if (i % 8 == 0) poly.keyOff(0, 127, 0);  // never played
            if (i % 100 == 0) silent.keyOn(0, 60, 100);
            if (i % 16 == 0) poly.compute(64, in.channels(), out.channels());
        }
        countingAllocations = false;
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        finishedSignal.notify_one();
    });
    bool inTime;
    {
        std::unique_lock<std::mutex> lock(mutex);
        inTime = finishedSignal.wait_for(lock, std::chrono::seconds(60), [&] { return finished; });
    }
    if (!inTime) {
        // A write is waiting on the pipe: without a reader it fails with
        // EPIPE (the signal ignored) and the storm can run out. Standard
        // output is put back before the failure is reported.
        std::signal(SIGPIPE, SIG_IGN);
        stdoutPipe->closeReader();
        audio.join();
        stdoutPipe.reset();
        std::signal(SIGPIPE, SIG_DFL);
        FAIL() << "the note storm did not finish within 60 s: a diagnostic line waited for the pipe";
    }
    audio.join();

    const uint64_t lines = (kNotes - 4) + kNotes / 8 + kNotes / 100;
    EXPECT_EQ(droppedDiagnosticLines() - droppedBefore, lines);
    EXPECT_EQ(stdoutPipe->drain().size(), held) << "a line, or part of one, went into the full pipe";
    EXPECT_EQ(allocationCount, 0);
}

std::vector<float>* escaped = nullptr;

TEST(PolyRealTime, TheAllocationCounterSeesAnAllocation)
{
    allocationCount = 0;
    countingAllocations = true;
    escaped = new std::vector<float>(16);
    countingAllocations = false;
    delete escaped;
    EXPECT_EQ(allocationCount, 2);
}

}  // namespace
