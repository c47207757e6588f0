#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "audio_block.h"
#include "generated/mydsp.h"
#include "poly/mydsp_poly.h"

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
