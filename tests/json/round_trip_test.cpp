/*
 * Checks that a processor's interface survives being written by JSONUI and read back by
 * JSONUIDecoder. One walk records the processor's own calls, another records the decoder's, and
 * expectSameCalls compares them one by one. Zones are blanked in both, since the two sides own
 * different memory; the decoded side first checks that each zone lies in the decoder's arrays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "json/json_ui.h"
#include "json/json_ui_decoder.h"
#include "support/recording_ui.h"
#include "support/awkward_text_processor.h"
#include "support/quiet_dsp.h"

namespace {

// A processor that announces every kind of box and control, with box and
// control metadata, nested boxes and a control outside any box.
class EveryControlProcessor : public QuietDsp {
public:
    // Two inputs and three outputs: unequal counts, so swapping them on the way would show.
    EveryControlProcessor() : QuietDsp(2, 3) {}
    void buildUserInterface(UI* ui) override
    {
        // Metadata for a box has a null zone and must be declared before the box is opened.
        ui->declare(nullptr, "tooltip", "main");
        ui->openTabBox("Main Tabs");
        ui->openHorizontalBox("Row");
        // Two pairs on one zone check that both reach the slider and keep their order.
        ui->declare(&zones[0], "unit", "Hz");
        ui->declare(&zones[0], "scale", "log");
        ui->addVerticalSlider("cut off", &zones[0], 440.0f, 20.0f, 20000.0f, 0.5f);
        ui->addNumEntry("voices", &zones[1], 4.0f, 1.0f, 16.0f, 1.0f);
        ui->closeBox();
        ui->openVerticalBox("Column");
        ui->addButton("gate", &zones[2]);
        ui->declare(&zones[3], "midi", "ctrl 64");
        ui->addCheckButton("hold", &zones[3]);
        ui->addHorizontalBargraph("level", &zones[4], -70.0f, 6.0f);
        ui->closeBox();
        ui->closeBox();
        // Declared after the last box has closed, so this path is just "/peak".
        ui->addVerticalBargraph("peak", &zones[5], 0.0f, 1.0f);
        // These numbers need at most six significant digits, so writing them as %g text and
        // reading them back gives the same floats.
        ui->addHorizontalSlider("gain", &zones[6], -0.25f, -1.0f, 1.0f, 0.001f);
    }
    dsp* clone() override { return new EveryControlProcessor(); }
    void metadata(Meta* m) override { m->declare("name", "every"); }

    // One zone for each of the seven controls, so no two share an address.
    float zones[7] = {};
};

std::vector<RecordedCall> walkWithoutZones(dsp& processor)
{
    RecordingUI ui;
    processor.buildUserInterface(&ui);
    for (RecordedCall& call : ui.calls) call.zone = nullptr;
    return ui.calls;
}

// The decoder's walk, with each zone checked to be the decoder's own.
std::vector<RecordedCall> decodedWalkWithoutZones(dsp& processor)
{
    // The writer serves as both metadata and UI receiver. Both passes have to finish before JSON
    // is called, or the text would lack their entries.
    JSONUI writer(processor.getNumInputs(), processor.getNumOutputs());
    processor.metadata(&writer);
    processor.buildUserInterface(&writer);
    JSONUIDecoder decoder(writer.JSON(false));

    RecordingUI ui;
    decoder.buildUserInterface(&ui);
    // Each array forms a half-open range, so a zone one past the end does not count as owned.
    const float* inputsBegin = decoder.inputControlZones.data();
    const float* inputsEnd = inputsBegin + decoder.inputControlZones.size();
    const float* outputsBegin = decoder.outputControlZones.data();
    const float* outputsEnd = outputsBegin + decoder.outputControlZones.size();
    for (RecordedCall& call : ui.calls) {
        // Box calls and box metadata have no zone to check.
        if (call.zone) {
            const bool owned = (call.zone >= inputsBegin && call.zone < inputsEnd) ||
                               (call.zone >= outputsBegin && call.zone < outputsEnd);
            // An EXPECT, since ASSERT macros need a function that returns void.
            EXPECT_TRUE(owned) << describeCall(call);
        }
        call.zone = nullptr;
    }
    return ui.calls;
}

void expectSameCalls(const std::vector<RecordedCall>& decoded, const std::vector<RecordedCall>& direct)
{
    // Stops here on a length mismatch, because the loop indexes both lists by the length of the
    // direct one.
    ASSERT_EQ(decoded.size(), direct.size());
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(decoded[i], direct[i]) << i << ": " << describeCall(decoded[i]) << " vs " << describeCall(direct[i]);
    }
}

TEST(RoundTrip, TheOscillatorReadBackAnnouncesTheSameControls)
{
    mydsp oscillator;
    const std::vector<RecordedCall> direct = walkWithoutZones(oscillator);
    // Pins the length of the direct walk, so two empty lists cannot pass as equal.
    ASSERT_EQ(direct.size(), 6u);
    expectSameCalls(decodedWalkWithoutZones(oscillator), direct);
}

TEST(RoundTrip, EveryControlKindReadBackAnnouncesTheSameCalls)
{
    EveryControlProcessor processor;
    const std::vector<RecordedCall> direct = walkWithoutZones(processor);
    // Four declares, three opened boxes, three closes and seven controls make 17.
    ASSERT_EQ(direct.size(), 17u);
    expectSameCalls(decodedWalkWithoutZones(processor), direct);
}

TEST(RoundTrip, QuotesBackslashesAndControlBytesInLabelsAndValuesSurviveAndLoseNoLaterControl)
{
    AwkwardTextProcessor processor;
    const std::vector<RecordedCall> direct = walkWithoutZones(processor);
    ASSERT_EQ(direct.size(), 8u);
    expectSameCalls(decodedWalkWithoutZones(processor), direct);

    // The helper returns only the calls, so the document is built again to look at the decoder's
    // fields.
    JSONUI writer(1, 1);
    processor.metadata(&writer);
    processor.buildUserInterface(&writer);
    JSONUIDecoder decoder(writer.JSON(false));
    EXPECT_EQ(decoder.name, "the \"odd\" one");
    // A missing key would be inserted with an empty value here, so the comparison fails instead of
    // throwing.
    EXPECT_EQ(decoder.metadataTable["author\\"], "tab\there\nnext");
    EXPECT_EQ(decoder.inputControlCount, 4);
    // The key holds plain quotes again after decoding, while the blank of the label stays an
    // underscore.
    EXPECT_EQ(decoder.inputPathTable.count("/say_\"hi\"/after"), 1u);
}

TEST(RoundTrip, DecodedChannelCountsAndPathsMatchTheProcessor)
{
    EveryControlProcessor processor;
    JSONUI writer(processor.getNumInputs(), processor.getNumOutputs());
    processor.metadata(&writer);
    processor.buildUserInterface(&writer);
    JSONUIDecoder decoder(writer.JSON(false));
    EXPECT_EQ(decoder.name, "every");
    EXPECT_EQ(decoder.numInputs, 2);
    EXPECT_EQ(decoder.numOutputs, 3);
    // Sliders, number entry, button and check box are the five inputs; the two bargraphs are the
    // outputs.
    EXPECT_EQ(decoder.inputControlCount, 5);
    EXPECT_EQ(decoder.outputControlCount, 2);
    std::vector<std::string> inputPaths;
    for (const auto& entry : decoder.inputPathTable) inputPaths.push_back(entry.first);
    // The map yields its keys in sorted order, not in the order announced. Capitals sort before
    // small letters, so "/gain" comes last.
    EXPECT_EQ(inputPaths, (std::vector<std::string>{"/Main_Tabs/Column/gate", "/Main_Tabs/Column/hold",
                                                    "/Main_Tabs/Row/cut_off", "/Main_Tabs/Row/voices", "/gain"}));
    EXPECT_EQ(decoder.outputPathTable.count("/Main_Tabs/Column/level"), 1u);
    EXPECT_EQ(decoder.outputPathTable.count("/peak"), 1u);
}

}  // namespace
