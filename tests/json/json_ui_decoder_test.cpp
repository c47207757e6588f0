/*
 * Feeds JSON text to JSONUIDecoder and checks what the constructor stores and what
 * buildUserInterface then announces to a RecordingUI. Expected calls and path tables hold pointers
 * into the decoder's own zone arrays, so they are built after the decoder and compared while it
 * still lives. The inputs run from kExampleDocument through small inline documents, one per rule,
 * to malformed text and each prefix of the example.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "example_document.h"
#include "json/json_ui_decoder.h"
#include "support/recording_ui.h"

namespace {

TEST(JsonDecoder, DecodesTheExampleDocument)
{
    JSONUIDecoder decoder(kExampleDocument);
    EXPECT_EQ(decoder.jsonText, kExampleDocument);
    EXPECT_EQ(decoder.name, "kavrel");
    EXPECT_EQ(decoder.fileName, "kavrel.dsp");
    EXPECT_EQ(decoder.version, "1.1");
    EXPECT_EQ(decoder.compileOptions, "");
    EXPECT_TRUE(decoder.libraryList.empty());
    EXPECT_TRUE(decoder.includePathnames.empty());
    EXPECT_EQ(decoder.numInputs, 6);
    EXPECT_EQ(decoder.numOutputs, 6);
    // Without a "size" entry the field stays -1, the same marker the channel counts use when they
    // are missing.
    EXPECT_EQ(decoder.dspSize, -1);
    // The example does carry metadata pairs, but name, filename and version go to their own fields
    // and leave nothing for the table.
    EXPECT_TRUE(decoder.metadataTable.empty());

    EXPECT_EQ(decoder.inputControlCount, 2);
    EXPECT_EQ(decoder.outputControlCount, 0);
    EXPECT_EQ(decoder.soundfileCount, 0);
    // An ASSERT, because the next lines index the array and must not run if it is shorter.
    ASSERT_EQ(decoder.inputControlZones.size(), 2u);
    EXPECT_EQ(decoder.inputControlZones[0], 1000.0f);
    EXPECT_EQ(decoder.inputControlZones[1], -24.0f);
    EXPECT_TRUE(decoder.outputPathTable.empty());

    using Entry = std::pair<int, float*>;
    // Each path maps to its index and its zone. The index is 0 here because the example's items
    // have no "index" entry.
    const std::map<std::string, Entry> expectedPaths = {
        {"/Oscillator/freq", {0, &decoder.inputControlZones[0]}},
        {"/Oscillator/volume", {0, &decoder.inputControlZones[1]}},
    };
    EXPECT_EQ(decoder.inputPathTable, expectedPaths);
}

TEST(JsonDecoder, WalkAnnouncesMetadataBeforeEachControlWithItsOwnZones)
{
    JSONUIDecoder decoder(kExampleDocument);
    // Calls are compared by zone address, not by value, so a slider bound to the other slider's
    // zone would fail.
    float* zone0 = &decoder.inputControlZones[0];
    float* zone1 = &decoder.inputControlZones[1];
    RecordingUI ui;
    decoder.buildUserInterface(&ui);
    // Each pair comes directly before its control and carries the same zone, which is how a UI can
    // tell which slider the unit belongs to.
    const std::vector<RecordedCall> expected = {
        recorded::box("openVerticalBox", "Oscillator"),
        recorded::declare(zone0, "unit", "Hz"),
        recorded::control("addHorizontalSlider", "freq", zone0, 1000, 20, 24000, 1),
        recorded::declare(zone1, "unit", "dB"),
        recorded::control("addHorizontalSlider", "volume", zone1, -24, -96, 0, 0.1f),
        recorded::box("closeBox"),
    };
    EXPECT_EQ(ui.calls, expected);
}

TEST(JsonDecoder, ResetAndWalkPutInputZonesBackToTheirInitialValues)
{
    JSONUIDecoder decoder(kExampleDocument);
    // Both values differ from the initial 1000 and -24, so a reset that did nothing would be
    // noticed.
    decoder.inputControlZones[0] = 440.0f;
    decoder.inputControlZones[1] = -3.0f;
    decoder.resetUserInterface();
    EXPECT_EQ(decoder.inputControlZones[0], 1000.0f);
    EXPECT_EQ(decoder.inputControlZones[1], -24.0f);

    // The walk alone also restores the initial value: 440 becomes 1000 without a reset. A host
    // that wants to keep edited values has to save them before it walks.
    decoder.inputControlZones[0] = 440.0f;
    RecordingUI ui;
    decoder.buildUserInterface(&ui);
    EXPECT_EQ(decoder.inputControlZones[0], 1000.0f);
}

TEST(JsonDecoder, ControlsSharingAnAddressHaveTheirOwnZonesAndTheTableKeepsTheLater)
{
    JSONUIDecoder decoder(R"({ "ui": [
        { "type": "hslider", "label": "a", "address": "/a", "index": "4", "init": "1" },
        { "type": "nentry", "label": "a", "address": "/a", "index": "9", "init": "2" },
        { "type": "hbargraph", "label": "m", "address": "/m", "index": "3" },
        { "type": "vbargraph", "label": "m", "address": "/m", "index": "5" },
        { "type": "button", "label": "nowhere" } ] })");
    // The slider, the number entry and the button count as inputs, even though the button has no
    // address. The two bargraphs count as outputs.
    ASSERT_EQ(decoder.inputControlCount, 3);
    EXPECT_EQ(decoder.inputControlZones[0], 1.0f);
    EXPECT_EQ(decoder.inputControlZones[1], 2.0f);
    using Entry = std::pair<int, float*>;
    // The later item replaces both halves of the entry, index 4 with 9 and zone 0 with zone 1. The
    // outer parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(decoder.inputPathTable, (std::map<std::string, Entry>{{"/a", {9, &decoder.inputControlZones[1]}}}));
    EXPECT_EQ(decoder.outputPathTable, (std::map<std::string, Entry>{{"/m", {5, &decoder.outputControlZones[1]}}}));
}

TEST(JsonDecoder, ButtonsStartAtZeroAndBargraphZonesStayZero)
{
    JSONUIDecoder decoder(R"({ "ui": [ { "type": "vgroup", "label": "v", "items": [
        { "type": "button", "label": "gate", "address": "/v/gate" },
        { "type": "hbargraph", "label": "level", "address": "/v/level", "min": "-96", "max": "0" } ] } ] })");
    ASSERT_EQ(decoder.inputControlCount, 1);
    ASSERT_EQ(decoder.outputControlCount, 1);
    EXPECT_EQ(decoder.inputControlZones[0], 0.0f);
    EXPECT_EQ(decoder.outputControlZones[0], 0.0f);

    // A nonzero level, as a running processor might leave it, shows that reset and walk treat
    // output zones differently.
    decoder.outputControlZones[0] = -12.0f;
    decoder.resetUserInterface();
    EXPECT_EQ(decoder.outputControlZones[0], -12.0f) << "reset leaves output zones alone";

    RecordingUI ui;
    decoder.buildUserInterface(&ui);
    // Unlike the reset, the walk writes output zones too. This bargraph has no "init", so -12
    // becomes 0.
    EXPECT_EQ(decoder.outputControlZones[0], 0.0f);
    // The numbers after the zone are initial value, minimum and maximum. A bargraph announces no
    // initial value, so that slot is 0 before the range of -96 to 0.
    const std::vector<RecordedCall> expected = {
        recorded::box("openVerticalBox", "v"),
        recorded::control("addButton", "gate", &decoder.inputControlZones[0]),
        recorded::control("addHorizontalBargraph", "level", &decoder.outputControlZones[0], 0, -96, 0),
        recorded::box("closeBox"),
    };
    EXPECT_EQ(ui.calls, expected);
}

TEST(JsonDecoder, AMetadataPairNamedNameOverridesTheTopLevelName)
{
    // The pair named "name" comes after the top-level entry and replaces it. A pair can also
    // supply a channel count, as "inputs" does here.
    JSONUIDecoder decoder(R"({ "name": "top", "meta": [ { "name": "pair" }, { "author": "A" },
        { "inputs": "2" } ], "sha_key": "k", "ui": [ ] })");
    EXPECT_EQ(decoder.name, "pair");
    EXPECT_EQ(decoder.numInputs, 2);
    EXPECT_EQ(decoder.numOutputs, -1) << "no outputs entry";
    // Entries with a field of their own are left out of the table. A top-level entry without one,
    // such as "sha_key", joins the pairs.
    EXPECT_EQ(decoder.metadataTable, (std::map<std::string, std::string>{{"author", "A"}, {"sha_key", "k"}}));
}

TEST(JsonDecoder, TakesListsAndSizeOutOfTheTables)
{
    JSONUIDecoder decoder(R"({ "compile_options": "-O2", "library_list": ["a","b"],
        "include_pathnames": ["p"], "size": " 512 bytes", "code": "c", "ui": [ ] })");
    EXPECT_EQ(decoder.compileOptions, "-O2");
    EXPECT_EQ(decoder.libraryList, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(decoder.includePathnames, (std::vector<std::string>{"p"}));
    // The number is read past the leading blank and stops at the following word, so " 512 bytes"
    // gives 512.
    EXPECT_EQ(decoder.dspSize, 512);
    // Only "code" stays in the table, since the options, both lists and the size moved to their
    // fields.
    EXPECT_EQ(decoder.metadataTable, (std::map<std::string, std::string>{{"code", "c"}}));
}

TEST(JsonDecoder, BoxAndUnknownItemMetadataAreDeclaredWithANullZone)
{
    JSONUIDecoder decoder(R"({ "ui": [ { "type": "tgroup", "label": "t", "meta": [ { "k": "box" } ], "items": [
        { "type": "knob", "label": "x", "meta": [ { "k": "odd" } ] } ] } ] })");
    RecordingUI ui;
    decoder.buildUserInterface(&ui);
    // The box's pair is announced before the box opens. The unknown "knob" type produces no
    // control call, yet its pair is still declared, in its place inside the box.
    const std::vector<RecordedCall> expected = {
        recorded::declare(nullptr, "k", "box"),
        recorded::box("openTabBox", "t"),
        recorded::declare(nullptr, "k", "odd"),
        recorded::box("closeBox"),
    };
    EXPECT_EQ(ui.calls, expected);
}

TEST(JsonDecoder, HostileItemsGetDefinedValuesAndStayInBounds)
{
    // Closes without boxes, missing keys, numbers out of every range.
    JSONUIDecoder decoder(R"({ "inputs": "99999999999999999999", "outputs": "-99999999999999999999",
        "ui": [ { "type": "close" }, { "type": "close" },
        { "type": "hslider", "label": "h", "init": "1e999", "min": "-1e400", "max": "1e300", "step": "abc" },
        { "type": "soundfile", "label": "s", "url": "u.wav" },
        { "type": "vbargraph", "label": "g", "init": "5" }, { "type": "close" } ] })");
    // Counts that do not fit an int saturate at the nearest limit instead of wrapping.
    EXPECT_EQ(decoder.numInputs, INT_MAX);
    EXPECT_EQ(decoder.numOutputs, INT_MIN);
    ASSERT_EQ(decoder.soundfileCount, 1);
    // A sound file gets a cell of its own, which is null after decoding.
    EXPECT_EQ(decoder.soundfileCells[0], nullptr);
    EXPECT_TRUE(decoder.inputPathTable.empty()) << "no address, no path entry";

    RecordingUI ui;
    decoder.buildUserInterface(&ui);
    // 1e300 fits a double but not a float, so the maximum is infinite like the other two. The step
    // "abc" has no digits and becomes 0.
    const float inf = std::numeric_limits<float>::infinity();
    // All three closes are passed on although no box was opened, so a UI driven by the decoder has
    // to tolerate unbalanced closes.
    const std::vector<RecordedCall> expected = {
        recorded::box("closeBox"),
        recorded::box("closeBox"),
        recorded::control("addHorizontalSlider", "h", &decoder.inputControlZones[0], inf, -inf, inf, 0),
        recorded::soundfile("s", "u.wav"),
        recorded::control("addVerticalBargraph", "g", &decoder.outputControlZones[0], 0, 0, 0),
        recorded::box("closeBox"),
    };
    EXPECT_EQ(ui.calls, expected);
    // A walk sets an output zone from its "init" text when it has one.
    EXPECT_EQ(decoder.outputControlZones[0], 5.0f);
}

TEST(JsonDecoder, ADocumentWithoutChannelCountsOrControlsGivesTheDefaults)
{
    // The last text is well formed, but its "ui" is a string instead of a list and so yields no
    // items.
    for (const char* text : {"", "{", "not a description", "{ }", R"({ "ui": "none" })"}) {
        JSONUIDecoder decoder(text);
        EXPECT_EQ(decoder.numInputs, -1) << text;
        EXPECT_EQ(decoder.numOutputs, -1) << text;
        EXPECT_EQ(decoder.dspSize, -1) << text;
        EXPECT_TRUE(decoder.items.empty()) << text;
        RecordingUI ui;
        decoder.buildUserInterface(&ui);
        EXPECT_TRUE(ui.calls.empty()) << text;
    }
}

TEST(JsonDecoder, EveryTruncationOfTheExampleDecodesAndWalksSafely)
{
    // The bound is inclusive, so the loop covers the empty text, the whole document and each cut
    // between them, including those inside a string or an escape-free number.
    for (size_t length = 0; length <= kExampleDocument.size(); ++length) {
        JSONUIDecoder decoder(kExampleDocument.substr(0, length));
        RecordingUI ui;
        decoder.buildUserInterface(&ui);
        decoder.resetUserInterface();
        // Cutting text off may lose sliders but must not invent any, and the whole example has
        // two.
        ASSERT_LE(decoder.inputControlCount, 2) << length;
        for (const RecordedCall& call : ui.calls) {
            if (call.op == "addHorizontalSlider") {
                EXPECT_TRUE(call.zone == &decoder.inputControlZones[0] || call.zone == &decoder.inputControlZones[1]);
            }
        }
    }
}

}  // namespace
