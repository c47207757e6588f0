/*
 * Checks how a processor's interface calls become a numbered parameter table. Metadata declared
 * ahead of a control is held as pending, then consumed when that control is added: it fills the
 * parameter's metadata, picks the value converter, and may tie the zone to a sensor axis or a
 * screen colour. The tests build small tables by hand over local floats, which the table points
 * at, and read its public lists back. Rejected metadata is seen through captured standard error,
 * and one generated processor is used for a realistic layout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <typeinfo>

#include "generated/mydsp.h"
#include "params/api_ui.h"
#include "params/curve_zone_control.h"
#include "params/value_converters.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The table keeps one list per property, all indexed by parameter number, so a control that missed
// one list would shift later entries against the others.
void expectListsMatchCount(const APIUI& table)
{
    size_t n = static_cast<size_t>(table.parameterCount);
    EXPECT_EQ(table.paths.size(), n);
    EXPECT_EQ(table.labels.size(), n);
    EXPECT_EQ(table.valueConverters.size(), n);
    EXPECT_EQ(table.zones.size(), n);
    EXPECT_EQ(table.initValues.size(), n);
    EXPECT_EQ(table.minValues.size(), n);
    EXPECT_EQ(table.maxValues.size(), n);
    EXPECT_EQ(table.stepValues.size(), n);
    EXPECT_EQ(table.itemTypes.size(), n);
    EXPECT_EQ(table.parameterMetadata.size(), n);
}

TEST(APIUITest, NewTableIsEmpty)
{
    APIUI table;
    EXPECT_EQ(table.parameterCount, 0);
    expectListsMatchCount(table);
    EXPECT_TRUE(table.pathIndex.empty());
    EXPECT_TRUE(table.labelIndex.empty());
    EXPECT_FALSE(table.hasScreenColor);
    EXPECT_EQ(table.redReader, nullptr);
    // Linear is the resting state that the table has to return to after each control.
    EXPECT_EQ(table.pendingScale, APIUI::ScaleLinear);
    EXPECT_TRUE(table.pendingAcc.empty() && table.pendingGyr.empty() && table.pendingScreenColor.empty());
    EXPECT_TRUE(table.pendingMetadata.empty());
}

TEST(APIUITest, EveryControlKindTakesTheNextIndexWithItsRangeAndBoxesTakeNone)
{
    struct Expected {
        const char* path;
        APIUI::ItemType type;
        float init, min, max, step;
    };
    float z[8] = {};
    APIUI table;
    table.openVerticalBox("Main");
    table.addButton("b", &z[0]);
    // The space becomes an underscore in the path, giving /Main/Row_A; labels and box names are
    // otherwise used as written.
    table.openHorizontalBox("Row A");
    table.addCheckButton("c", &z[1]);
    table.addVerticalSlider("vs", &z[2], 0.5f, 0, 1, 0.01f);
    table.closeBox();
    table.openTabBox("Tabs");
    table.addHorizontalSlider("hs", &z[3], 1000, 20, 24000, 1);
    table.addNumEntry("n", &z[4], 3, -5, 5, 0.5f);
    table.closeBox();
    table.addHorizontalBargraph("hb", &z[5], -60, 0);
    // A sound file takes no index: the bargraph before it is parameter 5 and the one after it is
    // 6.
    table.addSoundfile("sound", "file.wav", nullptr);
    table.addVerticalBargraph("vb", &z[6], 0, 1);
    table.closeBox();
    // Added after the last box is closed, so its path is just the label behind a slash.
    table.addHorizontalSlider("outside", &z[7], 2, 1, 3, 1);

    // Buttons and check buttons pass no range, so 0 to 1 with step 1 comes from the table.
    // Bargraphs start at their minimum and get a step of a thousandth of their range: 60 / 1000 =
    // 0.06 for the one over -60 to 0.
    const Expected expected[] = {
        {"/Main/b", APIUI::Button, 0, 0, 1, 1},
        {"/Main/Row_A/c", APIUI::CheckButton, 0, 0, 1, 1},
        {"/Main/Row_A/vs", APIUI::VerticalSlider, 0.5f, 0, 1, 0.01f},
        {"/Main/Tabs/hs", APIUI::HorizontalSlider, 1000, 20, 24000, 1},
        {"/Main/Tabs/n", APIUI::NumEntry, 3, -5, 5, 0.5f},
        {"/Main/hb", APIUI::HorizontalBargraph, -60, -60, 0, 0.06f},
        {"/Main/vb", APIUI::VerticalBargraph, 0, 0, 1, 0.001f},
        {"/outside", APIUI::HorizontalSlider, 2, 1, 3, 1},
    };
    // An ASSERT, since the loop indexes eight entries in each list.
    ASSERT_EQ(table.parameterCount, 8);
    expectListsMatchCount(table);
    for (int i = 0; i < 8; ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(table.paths[i], e.path) << i;
        EXPECT_EQ(table.pathIndex.at(e.path), i) << i;
        // Works as a round trip only because the labels in this table are all different.
        EXPECT_EQ(table.labelIndex.at(table.labels[i]), i) << i;
        EXPECT_EQ(table.zones[i], &z[i]) << i;
        EXPECT_EQ(table.itemTypes[i], e.type) << i;
        EXPECT_EQ(table.initValues[i], e.init) << i;
        EXPECT_EQ(table.minValues[i], e.min) << i;
        EXPECT_EQ(table.maxValues[i], e.max) << i;
        EXPECT_EQ(table.stepValues[i], e.step) << i;
    }
    EXPECT_EQ(table.labels[1], "c");
    // Pins the number behind the name, so inserting or reordering item types ahead of this one
    // fails here.
    EXPECT_EQ(static_cast<int>(APIUI::VerticalBargraph), 6);
}

TEST(APIUITest, BargraphStepIsAThousandthOfTheFloatRangeComputedInDouble)
{
    float zone = 0;
    APIUI table;
    table.addVerticalBargraph("level", &zone, -60, 0);
    // Written out in full as a double, so the comparison is with one exact float value and leaves
    // no room for a neighbour.
    EXPECT_EQ(static_cast<double>(table.stepValues[0]), 0.0599999986588954925537109375);
    // A float-only product would round to the next float up.
    EXPECT_NE(table.stepValues[0], 60.0f * 0.001f);
    EXPECT_EQ(table.initValues[0], -60.0f);
}

TEST(APIUITest, MetadataGoesToTheNextParameterOnly)
{
    float a = 0, b = 0, c = 0;
    APIUI table;
    // The form without a zone describes the whole processor and must not reach the first
    // parameter.
    table.declare("name", "ignored processor-wide");
    table.declare(&b, "unit", "Hz");  // the zone named does not matter
    table.declare(nullptr, "tooltip", "first");
    // Same key twice before one control: the later text wins.
    table.declare(nullptr, "tooltip", "replaced");
    table.addHorizontalSlider("a", &a, 0, 0, 1, 0.1f);
    table.addHorizontalSlider("b", &b, 0, 0, 1, 0.1f);
    table.declare(&c, "unit", "dB");
    table.addHorizontalSlider("c", &c, 0, 0, 1, 0.1f);
    // No control follows, so this must not reach back and overwrite the dB of parameter 2.
    table.declare(&c, "unit", "after the last control");

    ASSERT_EQ(table.parameterCount, 3);
    expectListsMatchCount(table);
    const std::map<std::string, std::string> first = {{"tooltip", "replaced"}, {"unit", "Hz"}};
    EXPECT_EQ(table.parameterMetadata[0], first);
    EXPECT_TRUE(table.parameterMetadata[1].empty());
    EXPECT_EQ(table.parameterMetadata[2].at("unit"), "dB");
    // One entry only: the tooltip given to the first parameter has not come back.
    EXPECT_EQ(table.parameterMetadata[2].size(), 1u);
}

TEST(APIUITest, ScaleMetadataChoosesTheConverterOfTheNextParameterOnly)
{
    struct Case {
        const char* value;
        const std::type_info& type;
        double atHalf;  // over 1..3
    };
    // The middle of the slider over 1 to 3 tells the converters apart: log gives the geometric
    // mean, sqrt(1 * 3) = 1.732, exp gives ln((e + e^3) / 2) = 2.434, and linear gives 2. Matching
    // is case-sensitive, so "Log" falls back to linear like unknown or empty text.
    const Case cases[] = {
        {"log", typeid(LogValueConverter), 1.7320508075688772},
        {"exp", typeid(ExpValueConverter), 2.433780830483027},
        {"Log", typeid(LinearValueConverter), 2},
        {"linear", typeid(LinearValueConverter), 2},
        {"", typeid(LinearValueConverter), 2},
    };
    for (const Case& c : cases) {
        float zone = 0;
        APIUI table;
        table.declare(&zone, "scale", c.value);
        table.addHorizontalSlider("f", &zone, 2, 1, 3, 0.1f);
        // A second slider with no metadata of its own, to show that the scale was used up by the
        // first.
        table.addHorizontalSlider("g", &zone, 2, 1, 3, 0.1f);
        // typeid on a reference to the base class reports the converter's actual type, which is
        // what the cases name.
        ValueConverter& chosen = *table.valueConverters[0];
        ValueConverter& next = *table.valueConverters[1];
        EXPECT_EQ(typeid(chosen), c.type) << '"' << c.value << '"';
        EXPECT_NEAR(chosen.ui2zelvo(0.5), c.atHalf, 1e-12) << '"' << c.value << '"';
        EXPECT_EQ(typeid(next), typeid(LinearValueConverter)) << '"' << c.value << '"';
        // The scale text stays in the metadata even when it chose nothing special.
        EXPECT_EQ(table.parameterMetadata[0].at("scale"), c.value);
        EXPECT_EQ(table.pendingScale, APIUI::ScaleLinear);
    }
}

TEST(APIUITest, SameLabelsAndPathsKeepEveryIndexAndMapToTheLaterOne)
{
    float z[3] = {};
    APIUI table;
    table.openVerticalBox("one");
    table.addHorizontalSlider("gain", &z[0], 0, 0, 1, 0.1f);
    table.closeBox();
    table.openVerticalBox("two");
    table.addHorizontalSlider("gain", &z[1], 0, 0, 1, 0.1f);
    table.addHorizontalSlider("gain", &z[2], 0, 0, 1, 0.1f);
    table.closeBox();

    EXPECT_EQ(table.parameterCount, 3);
    EXPECT_EQ(table.labelIndex.size(), 1u);
    // Both maps keep the last index for a repeated key. The label "gain" finds parameter 2, and of
    // the two sliders in box "two" the path also finds 2, so parameter 1 can be reached by index
    // only.
    EXPECT_EQ(table.labelIndex.at("gain"), 2);
    EXPECT_EQ(table.pathIndex.size(), 2u);
    EXPECT_EQ(table.pathIndex.at("/one/gain"), 0);
    EXPECT_EQ(table.pathIndex.at("/two/gain"), 2);
    EXPECT_EQ(table.zones[1], &z[1]);
}

TEST(APIUITest, OscillatorProcessorGivesFrequencyAndVolumeWithUnits)
{
    mydsp processor;
    APIUI table;
    // Processor-wide metadata goes in before the controls; the single entry checked for volume
    // below shows that none of it sticks to that parameter.
    processor.metadata(&table);
    processor.buildUserInterface(&table);

    ASSERT_EQ(table.parameterCount, 2);
    expectListsMatchCount(table);
    EXPECT_EQ(table.paths[0], "/Oscillator/freq");
    EXPECT_EQ(table.labels[0], "freq");
    // The table stores the address of the processor's own field, so the processor has to outlive
    // any use of the table.
    EXPECT_EQ(table.zones[0], &processor.freqZone);
    EXPECT_EQ(table.initValues[0], 1000.0f);
    EXPECT_EQ(table.minValues[0], 20.0f);
    EXPECT_EQ(table.maxValues[0], 24000.0f);
    EXPECT_EQ(table.parameterMetadata[0].at("unit"), "Hz");
    EXPECT_EQ(table.paths[1], "/Oscillator/volume");
    EXPECT_EQ(table.zones[1], &processor.volumeZone);
    EXPECT_EQ(table.initValues[1], -24.0f);
    EXPECT_EQ(table.minValues[1], -96.0f);
    EXPECT_EQ(table.maxValues[1], 0.0f);
    EXPECT_EQ(table.parameterMetadata[1].at("unit"), "dB");
    EXPECT_EQ(table.parameterMetadata[1].size(), 1u);
    // Each box the processor opened was closed again, and no metadata was left over.
    EXPECT_TRUE(table.boxLabels.empty());
    EXPECT_TRUE(table.pendingMetadata.empty());
}

TEST(APIUITest, IndexedAccessStoresUncheckedValuesAndIgnoresIndicesOutsideTheTable)
{
    mydsp processor;
    APIUI table;
    processor.buildUserInterface(&table);
    // Set by hand, so the checks do not depend on what building the table left in the zones.
    processor.freqZone = 1000;
    processor.volumeZone = -24;

    // Far above the maximum of 24000 and still stored as given: callers who want the range
    // respected must clamp first.
    table.setParamValue(0, 100000);
    EXPECT_EQ(processor.freqZone, 100000.0f);
    EXPECT_EQ(table.getParamValue(0), 100000.0f);
    EXPECT_EQ(table.getParamMin(1), -96.0f);
    EXPECT_EQ(table.getParamMax(0), 24000.0f);

    // With two parameters only 0 and 1 are valid. The list has the nearest index on each side and
    // the extremes of int.
    for (int index : {-1, 2, 3, INT_MIN, INT_MAX}) {
        table.setParamValue(index, 5);
        EXPECT_EQ(table.getParamValue(index), 0.0f) << index;
        EXPECT_EQ(table.getParamMin(index), 0.0f) << index;
        EXPECT_EQ(table.getParamMax(index), 0.0f) << index;
        EXPECT_FALSE(table.validIndex(index)) << index;
    }
    // The value 5 written through the bad indices reached neither zone.
    EXPECT_EQ(processor.freqZone, 100000.0f);
    EXPECT_EQ(processor.volumeZone, -24.0f);

    APIUI empty;
    empty.setParamValue(0, 1);
    // In an empty table even index 0 is out of range.
    EXPECT_EQ(empty.getParamValue(0), 0.0f);
    EXPECT_EQ(empty.getParamMax(0), 0.0f);
}

// Adds one slider over 0..1 resting at 0.5, with the given metadata declared
// before it, and returns what went to standard error meanwhile.
std::string addSliderWith(APIUI& table, float* zone, const char* label,
                          std::initializer_list<std::pair<const char*, const char*>> metadata)
{
    // Capturing starts before the declarations, so messages from either step are caught. It ends
    // before returning, because googletest allows only one capture of a stream at a time.
    CaptureStderr();
    for (const auto& pair : metadata) table.declare(zone, pair.first, pair.second);
    table.addHorizontalSlider(label, zone, 0.5f, 0, 1, 0.01f);
    return GetCapturedStderr();
}

// One list per axis; the sum shows whether a tie landed anywhere, including on the wrong axis.
size_t controlCount(const std::vector<std::unique_ptr<ZoneControl>> (&family)[3])
{
    return family[0].size() + family[1].size() + family[2].size();
}

// For an accepted text, axis and curve are the list and curve the tie must end up with; for a
// rejected one they are not looked at.
struct TieCase {
    const char* text;
    bool accepted;
    int axis, curve;
};

// The five numbers are axis, curve, minimum, middle and maximum. Axis runs from 0 to 2 and curve
// from 0 to 3; the middle may equal an end, as in "0 0 0 0 10", but the two ends must differ.
// Spaces, tabs and newlines all separate numbers.
const TieCase kTieCases[] = {
    {"3 0 -10 0 10", false, 0, 0},     // axis too large
    {"0 4 -10 0 10", false, 0, 0},     // curve too large
    {"-1 0 -10 0 10", false, 0, 0},    // negative axis
    {"0 -1 -10 0 10", false, 0, 0},    // negative curve
    {"0 0 10 0 -10", false, 0, 0},     // minimum above maximum
    {"0 0 -10 20 10", false, 0, 0},    // middle above maximum
    {"0 0 -10 -20 10", false, 0, 0},   // middle below minimum
    {"0 0 5 5 5", false, 0, 0},        // equal ends
    {"0 0 -10 0", false, 0, 0},        // a number missing
    {"0 0 -10 0 ten", false, 0, 0},    // not a number
    {"0 0 -1,5 0 1,5", false, 0, 0},   // a comma is no decimal point
    {"0 0 -10 0 10", true, 0, 0},
    {"0 0 0 0 10", true, 0, 0},
    {"2 3 -1 0 1 word", true, 2, 3},
    // Trailing text after the fifth number is ignored, even where it could
    // start an exponent.
    {"1 0 -1 0 1x", true, 1, 0},
    {"0 0 -1 0 2east", true, 0, 0},
    {"0 0 -1 0 1e", true, 0, 0},
    {"0 1 -1 0 1e+", true, 0, 1},
    {"0 0 -1 0 1.5E-1x", true, 0, 0},
    {"0 0 -1 0 e", false, 0, 0},       // no fifth number
    {"0 0 -1 0 .", false, 0, 0},       // no digit
    {" 1\t2\n-0.5 0.25 1e1 7 8", true, 1, 2},
};

TEST(APIUITest, SensorTiesAreAcceptedOrRejectedWithOneErrorLine)
{
    for (const char* family : {"acc", "gyr"}) {
        for (const TieCase& c : kTieCases) {
            float zone = 0.5f;
            APIUI table;
            std::string err = addSliderWith(table, &zone, "x", {{family, c.text}});
            // Both families follow the same rules, so each text is tried on each; the tie must go
            // to the family named and leave the other empty.
            auto& controls = std::string(family) == "acc" ? table.accControls : table.gyrControls;
            auto& others = std::string(family) == "acc" ? table.gyrControls : table.accControls;
            std::string what = std::string(family) + " \"" + c.text + "\"";

            // A bad tie costs only the tie: the slider is still added and the rejected text stays
            // in its metadata.
            EXPECT_EQ(table.parameterCount, 1) << what;
            EXPECT_EQ(table.parameterMetadata[0].at(family), c.text) << what;
            // Pending texts are cleared whether or not they were accepted.
            EXPECT_TRUE(table.pendingAcc.empty() && table.pendingGyr.empty()) << what;
            EXPECT_EQ(controlCount(others), 0u) << what;
            if (c.accepted) {
                EXPECT_EQ(err, "") << what;
                ASSERT_EQ(controlCount(controls), 1u) << what;
                ASSERT_EQ(controls[c.axis].size(), 1u) << what;
                EXPECT_EQ(controls[c.axis][0]->getCurve(), c.curve) << what;
                EXPECT_EQ(controls[c.axis][0]->zone, &zone) << what;
            } else {
                // Comparing the whole output shows that the error is printed once and with nothing
                // beside it.
                EXPECT_EQ(err, std::string("incorrect ") + family + " metadata : " + c.text + "\n") << what;
                EXPECT_EQ(controlCount(controls), 0u) << what;
            }

            // The error does not carry over to the next parameter.
            std::string next = addSliderWith(table, &zone, "y", {});
            // The second slider carries no metadata, so an error here would come from the first
            // slider's text.
            EXPECT_EQ(next, "") << what;
        }
    }
}

TEST(APIUITest, AcceptedTieDrivesTheZoneFromTheControlsRangeAndInitialValue)
{
    float zone = 0.5f;
    APIUI table;
    // The helper's slider spans 0 to 1 and rests at 0.5, so the sensor's -10, 0 and 10 should map
    // to 0, 0.5 and 1.
    addSliderWith(table, &zone, "x", {{"acc", "0 0 -10 0 10"}});
    ASSERT_EQ(table.accControls[0].size(), 1u);
    // The list holds the base type; the mapping values are read through the derived one. A null
    // result ends the test before it is used.
    auto* control = dynamic_cast<CurveZoneControl*>(table.accControls[0][0].get());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getCurve(), 0);
    control->update(5);
    // 5 is halfway from the middle 0 to the maximum 10, so the zone goes halfway from 0.5 to 1.
    EXPECT_EQ(zone, 0.75f);
    control->update(-10);
    EXPECT_EQ(zone, 0.0f);
    double lo = 0, mid = 0, hi = 0;
    control->getMappingValues(lo, mid, hi);
    EXPECT_EQ(lo, -10);
    EXPECT_EQ(mid, 0);
    EXPECT_EQ(hi, 10);
}

TEST(APIUITest, AccAndGyrOnOneControlWarnByLabelThenHandleBothAccFirst)
{
    struct Case {
        const char* acc;
        const char* gyr;
        const char* extraLines;
        size_t accCount, gyrCount;
    };
    // The counts refer to axis 1 for acc and axis 2 for gyr. In the second case acc names axis 9
    // and is refused, while gyr on the same control is still tied.
    const Case cases[] = {
        {"1 0 -10 0 10", "2 1 -1 0 1", "", 1, 1},
        {"9 0 -10 0 10", "2 1 -1 0 1", "incorrect acc metadata : 9 0 -10 0 10\n", 0, 1},
        {"bad", "worse", "incorrect acc metadata : bad\nincorrect gyr metadata : worse\n", 0, 0},
    };
    for (const Case& c : cases) {
        float zone = 0;
        APIUI table;
        table.openVerticalBox("Box");
        // gyr is declared first on purpose: the errors must still come out acc first, so the order
        // of handling does not follow the order of declaration.
        std::string err = addSliderWith(table, &zone, "my gain", {{"gyr", c.gyr}, {"acc", c.acc}});
        // The warning uses the label as written, "my gain" with its space, not the path with the
        // box in front.
        EXPECT_EQ(err, std::string("warning : 'acc' and 'gyr' metadata used for the same my gain parameter !!\n") +
                           c.extraLines);
        EXPECT_EQ(table.accControls[1].size(), c.accCount) << c.acc;
        EXPECT_EQ(table.gyrControls[2].size(), c.gyrCount) << c.gyr;
        EXPECT_EQ(controlCount(table.accControls), c.accCount);
        EXPECT_EQ(controlCount(table.gyrControls), c.gyrCount);
    }
}

TEST(APIUITest, ScreenColourReadersAreMadeOnceEachAndRejectedOtherwise)
{
    struct Case {
        std::vector<const char*> texts;  // one control each, in order
        std::string err;
        bool red, green, blue;  // which readers exist afterwards
    };
    // White needs all three readers free. After green it is refused whole and makes neither red
    // nor blue, and after white a single red is refused because that reader exists. Names are
    // case-sensitive.
    const Case cases[] = {
        {{"red", "green", "blue"}, "", true, true, true},
        {{"white"}, "", true, true, true},
        {{"white", "red"}, "incorrect screencolor metadata : red\n", true, true, true},
        {{"green", "white"}, "incorrect screencolor metadata : white\n", false, true, false},
        {{"blue", "blue"}, "incorrect screencolor metadata : blue\n", false, false, true},
        {{"Red"}, "incorrect screencolor metadata : Red\n", false, false, false},
        {{"black"}, "incorrect screencolor metadata : black\n", false, false, false},
    };
    for (const Case& c : cases) {
        float zones[3] = {};
        APIUI table;
        std::string err;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            float* zone = &zones[i];
            // One capture per control; the pieces are joined so that a case can state its complete
            // error output.
            CaptureStderr();
            table.declare(zone, "screencolor", c.texts[i]);
            table.addVerticalSlider("c", zone, 0, 20, 2000, 1);
            err += GetCapturedStderr();
        }
        std::string what = std::string("first text ") + c.texts[0];
        EXPECT_EQ(err, c.err) << what;
        EXPECT_EQ(table.redReader != nullptr, c.red) << what;
        EXPECT_EQ(table.greenReader != nullptr, c.green) << what;
        EXPECT_EQ(table.blueReader != nullptr, c.blue) << what;
        // The flag must agree with the readers, so a refused colour alone does not set it.
        EXPECT_EQ(table.hasScreenColor, c.red || c.green || c.blue) << what;
        EXPECT_TRUE(table.pendingScreenColor.empty()) << what;
        EXPECT_EQ(table.parameterCount, static_cast<int>(c.texts.size())) << what;
    }
}

TEST(APIUITest, WhiteMakesThreeSeparateReadersOnItsZoneThatALaterRedLeavesInPlace)
{
    float white = 0, red = 0;
    APIUI table;
    table.declare(&white, "screencolor", "white");
    table.addVerticalSlider("w", &white, 0, 20, 2000, 1);
    // Raw addresses are noted now so that a replaced reader can be told from one that was kept.
    ZoneReader* readers[3] = {table.redReader.get(), table.greenReader.get(), table.blueReader.get()};
    EXPECT_NE(readers[0], readers[1]);
    EXPECT_NE(readers[1], readers[2]);
    EXPECT_NE(readers[0], readers[2]);

    // Red is already taken, so an error line is expected; it is captured only to keep it out of
    // the test's output.
    CaptureStderr();
    table.declare(&red, "screencolor", "red");
    table.addVerticalSlider("r", &red, 0, 0, 1, 1);
    GetCapturedStderr();

    EXPECT_EQ(table.redReader.get(), readers[0]);
    EXPECT_EQ(table.greenReader.get(), readers[1]);
    EXPECT_EQ(table.blueReader.get(), readers[2]);
    for (ZoneReader* reader : readers) {
        // Still the first slider's zone: the refused red did not redirect any reader to its own.
        EXPECT_EQ(reader->zone, &white);
        // 1010 is the middle of 20 to 2000, (1010 - 20) / 1980 = 0.5, and half of 255 is 127.5.
        // The refused slider's range of 0 to 1 plays no part.
        EXPECT_DOUBLE_EQ(reader->colorMap(1010), 127.5);
    }
}

}  // namespace
