/*
 * Checks the two maps that MapUI fills while a processor describes its controls: one from full
 * path to zone, one from bare label to zone. The maps hold the addresses of the caller's floats,
 * so setParamValue changes the control directly. Most tests announce controls, then compare whole
 * maps or write by name and see which float moved.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "generated/mydsp.h"
#include "ui/map_ui.h"

namespace {

using ZoneMap = std::map<std::string, float*>;

TEST(MapUI, TheOscillatorFillsBothMapsWithItsTwoZones)
{
    mydsp osc;
    MapUI map;
    osc.buildUserInterface(&map);
    EXPECT_EQ(map.zonesByPath, (ZoneMap{{"/Oscillator/freq", &osc.freqZone}, {"/Oscillator/volume", &osc.volumeZone}}));
    EXPECT_EQ(map.zonesByLabel, (ZoneMap{{"freq", &osc.freqZone}, {"volume", &osc.volumeZone}}));
    // No label may remain after the walk, or the next control announced would get a path inside a
    // box that is already closed.
    EXPECT_TRUE(map.boxLabels.empty());
}

TEST(MapUI, WalkingTheSameProcessorTwiceChangesNothing)
{
    mydsp osc;
    MapUI map;
    osc.buildUserInterface(&map);
    const ZoneMap byPath = map.zonesByPath;
    const ZoneMap byLabel = map.zonesByLabel;
    // The second walk announces the same names with the same addresses, so each entry is replaced
    // by an equal one.
    osc.buildUserInterface(&map);
    EXPECT_EQ(map.zonesByPath, byPath);
    EXPECT_EQ(map.zonesByLabel, byLabel);
}

struct WriteCase {
    const char* name;
    bool reachesFreq;
};

TEST(MapUI, SetParamValueFindsAZoneByExactPathOrLabelOnly)
{
    const WriteCase cases[] = {
        {"/Oscillator/freq", true}, {"freq", true},     {"Oscillator/freq", false}, {"/oscillator/freq", false},
        {"/Oscillator/freq/", false}, {"Freq", false}, {"", false},                {"/freq", false},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh processor and map, so a write from one case cannot hide a miss in
        // the next.
        mydsp osc;
        MapUI map;
        osc.buildUserInterface(&map);
        // The two zones start at different values, neither of them 440, so a write that lands in
        // the wrong zone shows up.
        osc.freqZone = 1.0f;
        osc.volumeZone = 2.0f;
        map.setParamValue(c.name, 440.0f);
        EXPECT_EQ(osc.freqZone, c.reachesFreq ? 440.0f : 1.0f);
        EXPECT_EQ(osc.volumeZone, 2.0f);
        // A name that is not found must not leave a new entry behind, as looking it up with the
        // map's operator[] would.
        EXPECT_EQ(map.zonesByPath.size(), 2u);
        EXPECT_EQ(map.zonesByLabel.size(), 2u);
    }
}

TEST(MapUI, ALabelSharedByTwoBoxesReachesOnlyTheLastAnnounced)
{
    float first = 0.0f;
    float second = 0.0f;
    MapUI map;
    map.openHorizontalBox("A");
    map.addNumEntry("level", &first, 0, 0, 1, 0.1f);
    map.closeBox();
    map.openTabBox("B");
    map.addVerticalBargraph("level", &second, 0, 1);
    map.closeBox();

    EXPECT_EQ(map.zonesByPath, (ZoneMap{{"/A/level", &first}, {"/B/level", &second}}));
    // Both controls have the label "level", and the later one replaced the first in the label map,
    // so this write reaches second. The first is still reachable by its path, /A/level.
    map.setParamValue("level", 0.5f);
    EXPECT_EQ(first, 0.0f);
    EXPECT_EQ(second, 0.5f);
    map.setParamValue("/A/level", 0.25f);
    EXPECT_EQ(first, 0.25f);
}

TEST(MapUI, AStringThatIsBothAPathAndALabelReachesThePathZone)
{
    // A label holding a slash can collide with another control's full path.
    float byPath = 0.0f;
    float byLabel = 0.0f;
    MapUI map;
    map.openVerticalBox("x");
    map.addButton("y", &byPath);
    map.closeBox();
    map.addCheckButton("/x/y", &byLabel);

    // The string is the full path of the first control and the bare label of the second. Only the
    // first changes, so the path map takes precedence over the label map.
    map.setParamValue("/x/y", 1.0f);
    EXPECT_EQ(byPath, 1.0f);
    EXPECT_EQ(byLabel, 0.0f);
}

TEST(MapUI, EveryKindOfControlIsRecordedAndSoundfilesAndMetadataAreNot)
{
    float zones[7] = {};
    MapUI map;
    // Metadata names a zone too, but must add no entry: zones[0] is recorded only under "button".
    map.declare(&zones[0], "unit", "Hz");
    map.addButton("button", &zones[0]);
    map.addCheckButton("check", &zones[1]);
    map.addVerticalSlider("vslider", &zones[2], 0, 0, 1, 0.1f);
    map.addHorizontalSlider("hslider", &zones[3], 0, 0, 1, 0.1f);
    map.addNumEntry("entry", &zones[4], 0, 0, 1, 0.1f);
    map.addHorizontalBargraph("hbar", &zones[5], 0, 1);
    map.addVerticalBargraph("vbar", &zones[6], 0, 1);
    map.addSoundfile("sound", "file.wav", nullptr);

    EXPECT_EQ(map.zonesByPath, (ZoneMap{{"/button", &zones[0]},
                                        {"/check", &zones[1]},
                                        {"/entry", &zones[4]},
                                        {"/hbar", &zones[5]},
                                        {"/hslider", &zones[3]},
                                        {"/vbar", &zones[6]},
                                        {"/vslider", &zones[2]}}));
    // Seven controls with seven different labels give seven entries, so the soundfile has added
    // none.
    EXPECT_EQ(map.zonesByLabel.size(), 7u);
    EXPECT_EQ(map.zonesByLabel.count("sound"), 0u);
}

}  // namespace
