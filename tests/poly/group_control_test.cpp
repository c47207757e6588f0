// The instrument's group controls: the host-facing layout, the pairing of the
// group processor's controls with every voice, Panic, and when host writes
// reach the voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/planar_block.h"
#include "generated/mydsp.h"
#include "poly/mydsp_poly.h"
#include "support/recording_ui.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The unchecked cast is valid because the instruments in these tests are built from a mydsp
// prototype whose voices are clones of it. The index must be below the voice count, as the
// subscript does not check it.
mydsp* oscillatorOf(mydsp_poly& poly, int voice)
{
    return static_cast<mydsp*>(poly.voiceTable[voice]->innerDsp);
}

// "op label" for every call of a walk, so layouts compare as text.
std::vector<std::string> shapeOf(const RecordingUI& ui)
{
    // Zones, initial values and ranges are left out, so two walks that differ only in those
    // compare equal; the tests that care look at the recorded calls themselves. A closing call has
    // an empty label and becomes "closeBox " with its trailing space.
    std::vector<std::string> shape;
    for (const RecordedCall& call : ui.calls) shape.push_back(call.op + " " + call.label);
    return shape;
}

const std::vector<std::string> kOscillatorShape = {
    "openVerticalBox Oscillator", "declare unit", "addHorizontalSlider freq", "declare unit",
    "addHorizontalSlider volume", "closeBox ",
};

// Builds the walk expected for one voice or more. With three voices group mode gives 11 calls: tab
// box, Voices box, Panic, the oscillator's six and two closings. Without group mode each voice
// adds 8 more, so three voices give 35.
std::vector<std::string> expectedLayout(int voices, bool groupMode)
{
    if (voices < 2) return kOscillatorShape;
    std::vector<std::string> shape = {"openTabBox Polyphonic", "openVerticalBox Voices", "addButton Panic"};
    shape.insert(shape.end(), kOscillatorShape.begin(), kOscillatorShape.end());
    shape.push_back("closeBox ");
    if (!groupMode) {
        for (int i = 1; i <= voices; i++) {
            // The total count picks the prefix, not the index: 7 voices run from "Voice1" to
            // "Voice7", while 8 voices run from "V1" to "V8".
            shape.push_back("openHorizontalBox " + std::string(voices < 8 ? "Voice" : "V") + std::to_string(i));
            shape.insert(shape.end(), kOscillatorShape.begin(), kOscillatorShape.end());
            shape.push_back("closeBox ");
        }
    }
    // Closes the tab box; the Voices box was closed before the separate voice boxes, which are
    // therefore its siblings.
    shape.push_back("closeBox ");
    return shape;
}

struct LayoutCase {
    int voices;
    bool groupMode;
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, matches_the_voice_count_and_group_mode)
{
    mydsp_poly poly(new mydsp(), GetParam().voices, true, GetParam().groupMode);
    RecordingUI ui;
    poly.buildUserInterface(&ui);
    EXPECT_EQ(shapeOf(ui), expectedLayout(GetParam().voices, GetParam().groupMode));
}

// Counts 7 and 8 sit on the two sides of the label change, and one voice appears with both modes
// because the mode must make no difference there.
INSTANTIATE_TEST_SUITE_P(Voices, Layout,
                         testing::Values(LayoutCase{1, true}, LayoutCase{1, false}, LayoutCase{3, true},
                                         LayoutCase{3, false}, LayoutCase{7, false}, LayoutCase{8, false},
                                         LayoutCase{8, true}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             // GoogleTest wants unique suffixes made of letters, digits and
                             // underscores, so both parameters go into the name.
                             return std::to_string(info.param.voices) + "_voices_group_" +
                                    (info.param.groupMode ? "on" : "off");
                         });

TEST(Layout, group_controls_are_the_panic_zone_and_the_group_processors_zones_never_a_voices)
{
    mydsp_poly poly(new mydsp(), 3, true, true);
    RecordingUI ui;
    poly.buildUserInterface(&ui);
    ASSERT_EQ(ui.calls[2].op, "addButton");
    // Calls 0 and 1 open the tab and Voices boxes, which puts the button at index 2.
    EXPECT_EQ(ui.calls[2].zone, &poly.panicZone);
    for (const RecordedCall& call : ui.calls) {
        if (call.zone == nullptr) continue;
        for (int v = 0; v < 3; v++) {
            EXPECT_NE(call.zone, &oscillatorOf(poly, v)->freqZone);
            EXPECT_NE(call.zone, &oscillatorOf(poly, v)->volumeZone);
        }
    }
    // The group processor starts with the described initial values.
    EXPECT_EQ(ui.calls[5].init, 1000.0f);
    EXPECT_EQ(ui.calls[7].init, -24.0f);
}

TEST(Layout, with_no_voice_nothing_is_announced_and_no_group_processor_exists)
{
    mydsp_poly poly(new mydsp(), 0, true, true);
    RecordingUI ui;
    poly.buildUserInterface(&ui);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(poly.groupProcessor, nullptr);
    EXPECT_TRUE(poly.groupControls.groupItems.empty());
}

// An initialised instrument of the oscillator with the zones the host sees.
class GroupedInstrument : public testing::Test {
protected:
    // The default count lets TEST_F construct the fixture, while a derived fixture can pass
    // another. The layout is walked once here, and the zones it records point into poly, so they
    // are valid only as long as poly lives.
    explicit GroupedInstrument(int voices = 2) : poly(new mydsp(), voices, true, true)
    {
        poly.init(48000);
        poly.buildUserInterface(&layout);
    }

    // Finds the first control with this label and gives nullptr when there is none, so a caller
    // that dereferences the result must name a control that was announced. In group mode with two
    // voices just the group's controls are announced, so the label is unambiguous.
    float* hostZone(const std::string& label)
    {
        for (const RecordedCall& call : layout.calls)
            if (call.op != "declare" && call.label == label) return call.zone;
        return nullptr;
    }

    // Runs one block for its side effect, since host writes are picked up when a block is
    // computed; the output is thrown away.
    void render(int frames = 64)
    {
        PlanarBlock in(6, frames, 1.0f), out(6, frames);
        poly.compute(frames, in.channels(), out.channels());
    }

    mydsp_poly poly;
    RecordingUI layout;
};

TEST_F(GroupedInstrument, the_volume_path_is_tied_to_both_voices_in_order_and_freq_is_not)
{
    ASSERT_EQ(poly.groupControls.groupItems.size(), 1u);
    uiGroupItem* volume = poly.groupControls.groupItems.at("/Oscillator/volume");
    EXPECT_EQ(volume->itemZone, hostZone("volume"));
    EXPECT_EQ(volume->mirrorZones,
              (std::vector<float*>{&oscillatorOf(poly, 0)->volumeZone, &oscillatorOf(poly, 1)->volumeZone}));
}

TEST_F(GroupedInstrument, a_group_volume_write_reaches_every_voice_at_the_next_block_only)
{
    // This first block takes in the starting values, which leaves the write below as the one
    // change the second block finds.
    render();
    *hostZone("volume") = -6.0f;
    EXPECT_EQ(oscillatorOf(poly, 0)->volumeZone, -24.0f) << "reached a voice before the block";
    render();
    EXPECT_EQ(oscillatorOf(poly, 0)->volumeZone, -6.0f);
    EXPECT_EQ(oscillatorOf(poly, 1)->volumeZone, -6.0f);
}

TEST_F(GroupedInstrument, a_nan_group_value_is_never_spread_to_the_voices)
{
    render();
    *hostZone("volume") = kNaN;
    render();
    // NaN does not count as a change, so both voices hold their starting level instead of taking
    // on a value that would spoil their signal.
    EXPECT_EQ(oscillatorOf(poly, 0)->volumeZone, -24.0f);
    EXPECT_EQ(oscillatorOf(poly, 1)->volumeZone, -24.0f);
}

TEST_F(GroupedInstrument, a_group_freq_write_changes_no_voice)
{
    poly.keyOn(0, 69, 127);
    render();
    const float sounding = oscillatorOf(poly, 0)->freqZone;
    const float idle = oscillatorOf(poly, 1)->freqZone;
    // Pitch 69 gives exp2(0) * 440, exactly 440, so plain float equality is enough.
    ASSERT_EQ(sounding, 440.0f);
    *hostZone("freq") = 100.0f;
    render();
    EXPECT_EQ(oscillatorOf(poly, 0)->freqZone, sounding);
    EXPECT_EQ(oscillatorOf(poly, 1)->freqZone, idle);
}

TEST_F(GroupedInstrument, another_items_modify_zone_on_the_group_volume_writes_both_voices)
{
    uiGroupItem* volume = poly.groupControls.groupItems.at("/Oscillator/volume");
    // A minimal item that only writes: reflectZone has to be overridden to make the type concrete,
    // but there is nothing for it to show.
    struct Writer : uiItem {
        using uiItem::uiItem;
        void reflectZone() override {}
    };
    auto* writer = new Writer(&poly.groupControls, volume->itemZone);  // owned by the registry
    // No block is rendered after this, so the voices are reached from within modifyZone itself,
    // without waiting for the pass made at a block.
    writer->modifyZone(-12.0f);
    EXPECT_EQ(oscillatorOf(poly, 0)->volumeZone, -12.0f);
    EXPECT_EQ(oscillatorOf(poly, 1)->volumeZone, -12.0f);
}

TEST_F(GroupedInstrument, panic_frees_every_voice_only_for_the_value_one)
{
    // Being above zero is not enough: 0.5 leaves the notes on, and NaN equals nothing, 1 included.
    const struct {
        float value;
        bool frees;
    } cases[] = {{0.0f, false}, {0.5f, false}, {kNaN, false}, {1.0f, true}};
    for (const auto& c : cases) {
        // The values that free nothing leave both notes on, so each round first ends them and
        // starts alike.
        poly.allNotesOff(true);
        poly.keyOn(0, 60, 100);
        poly.keyOn(0, 64, 100);
        // The callback receives its data as an untyped pointer, so the conversion to the group
        // base must happen before the type is lost; with several bases that address need not be
        // the one of poly.
        mydsp_poly::panic(c.value, static_cast<dsp_voice_group*>(&poly));
        for (dsp_voice* voice : poly.voiceTable)
            EXPECT_EQ(voice->currentNote == kVoiceFree, c.frees) << "value " << c.value;
    }
}

TEST_F(GroupedInstrument, a_panic_press_frees_every_voice_at_the_next_block_once_per_press)
{
    float* panicButton = hostZone("Panic");
    ASSERT_EQ(panicButton, &poly.panicZone);
    render();
    poly.keyOn(0, 60, 100);
    poly.keyOn(0, 64, 100);
    *panicButton = 1.0f;
    EXPECT_NE(poly.voiceTable[0]->currentNote, kVoiceFree) << "fired before the block";
    render();
    for (dsp_voice* voice : poly.voiceTable) EXPECT_EQ(voice->currentNote, kVoiceFree);

    // Held down: no second firing until the button has been released.
    poly.keyOn(0, 67, 100);
    render();
    EXPECT_EQ(poly.voiceTable[0]->currentNote, 67);
    *panicButton = 0.0f;
    // The release needs a block of its own. If the zone went to 0 and back to 1 between two
    // blocks, the comparison would see 1 twice and the second press would be lost.
    render();
    *panicButton = 1.0f;
    render();
    EXPECT_EQ(poly.voiceTable[0]->currentNote, kVoiceFree);
}

class SingleVoiceInstrument : public GroupedInstrument {
protected:
    SingleVoiceInstrument() : GroupedInstrument(1) {}
};

TEST_F(SingleVoiceInstrument, the_host_writes_the_voice_zones_and_the_group_zones_are_never_reflected)
{
    EXPECT_EQ(hostZone("volume"), &oscillatorOf(poly, 0)->volumeZone);
    // Taken from the registry, because with one voice hostZone returns the voice's own zone. The
    // group item exists here too, but writing to its zone has no effect on the voice.
    float* groupVolume = poly.groupControls.groupItems.at("/Oscillator/volume")->itemZone;
    *groupVolume = -3.0f;
    render();
    EXPECT_EQ(oscillatorOf(poly, 0)->volumeZone, -24.0f);
}

TEST(GroupRegistry, instruments_leave_the_gui_list_as_they_are_destroyed_and_the_others_stay_in_order)
{
    // The list is shared by the whole process, so the test compares against a copy of what was
    // there before instead of expecting it to be empty.
    const std::list<GUI*> before = GUI::fGuiList;
    auto first = std::make_unique<mydsp_poly>(new mydsp(), 2, true, true);
    auto second = std::make_unique<mydsp_poly>(new mydsp(), 3, true, true);
    auto third = std::make_unique<mydsp_poly>(new mydsp(), 0, true, true);
    // Destroying the middle one first shows that an instrument removes its own entry, not simply
    // the last. The third has no voices and is still listed.
    second.reset();
    std::list<GUI*> expected = before;
    expected.push_back(&first->groupControls);
    expected.push_back(&third->groupControls);
    EXPECT_EQ(GUI::fGuiList, expected);
    first.reset();
    third.reset();
    EXPECT_EQ(GUI::fGuiList, before);
}

}  // namespace
