/*
 * Runs one scripted performance inside an allocation watch and expects a count of zero, with voice
 * management on and off, on an instrument with three voices and on one with none. The printed
 * lines are compared exactly as well, which shows that the steal and not-found paths were really
 * taken. A second test checks that the watch does count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "poly/mydsp_poly.h"
#include "support/allocation_counter.h"
#include "support/planar_block.h"

namespace {

TEST(PolyRealTime, NotesAndRenderingAllocateNothingAfterConstruction)
{
    for (bool manage : {true, false}) {
        SCOPED_TRACE(manage);
        mydsp_poly poly(new mydsp(), 3, manage, true);
        mydsp_poly silent(new mydsp(), 0, manage, true);
        poly.init(48000);
        silent.init(48000);
        PlanarBlock in(6, 5000, 0.5f);
        PlanarBlock out(6, 5000);
        testing::internal::CaptureStdout();

        AllocationWatch watch;
        for (int pitch = 60; pitch < 66; pitch++) poly.keyOn(0, pitch, 100);  // three steals
        poly.compute(256, in.channels(), out.channels());
        poly.keyOff(0, 64, 0);
        poly.keyOff(0, 99, 0);  // not found
        // No block is rendered between the key-off and this note, so voice 1 is still releasing
        // even with management on, and both passes print the same line.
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
        // Read before the captured text is collected, because building that string can allocate.
        const size_t allocations = watch.count();

        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(allocations, 0u);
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
    AllocationWatch watch;
    escaped = new std::vector<float>(16);
    const size_t allocations = watch.count();
    delete escaped;
    // One for the vector object and one for its 16 floats; the delete comes after the count.
    EXPECT_EQ(allocations, 2u);
}

}  // namespace
