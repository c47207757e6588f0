/*
 * Checks how GroupUI ties a group processor's controls to the voices' controls with the same path.
 * Interfaces are walked into a single GroupUI: the first zone met under a path becomes the item's
 * own zone and later ones become its mirrors, so the order of the walks decides which zone leads.
 * A value then reaches the mirrors either at once, when another item on the zone calls modifyZone,
 * or in reflectChangedZones, which acts when a zone differs from the value cached for it. The
 * panic zone follows the same pass but ends in a callback, which the tests record in a log.
 */
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "poly/group_ui.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct PanicLog {
    std::vector<float> values;
    std::vector<void*> data;
};

// The data pointer must be the PanicLog given to the GroupUI. It is stored as well, so a test can
// verify that the callback got back the very pointer that was registered.
void recordPanic(float value, void* data)
{
    auto* log = static_cast<PanicLog*>(data);
    log->values.push_back(value);
    log->data.push_back(data);
}

// A group processor and two voices of the oscillator, walked into one GroupUI
// in the instrument's order: the group processor's zones first, then each voice.
class GroupPairing : public ::testing::Test {
protected:
    GroupPairing()
    {
        // Must come first: the zone that opens a path becomes the item's zone. With a voice walked
        // before it, that voice would lead and the group's zone would be a mirror.
        group.buildUserInterface(&pairing);
        voice0.buildUserInterface(&pairing);
        voice1.buildUserInterface(&pairing);
    }

    // The log and the panic zone are declared before pairing, which keeps pointers to them, so
    // they are destroyed after it.
    PanicLog panicLog;
    float panicZone = 0.0f;
    GroupUI pairing{&panicZone, recordPanic, &panicLog};
    mydsp group, voice0, voice1;
};

TEST_F(GroupPairing, TheVolumePathIsTiedToTheGroupZoneWithBothVoicesAsMirrorsInOrder)
{
    ASSERT_EQ(pairing.groupItems.size(), 1u);
    ASSERT_EQ(pairing.groupItems.count("/Oscillator/volume"), 1u);
    uiGroupItem* volume = pairing.groupItems.at("/Oscillator/volume");
    EXPECT_EQ(volume->itemZone, &group.volumeZone);
    EXPECT_EQ(volume->ownerGUI, &pairing);
    EXPECT_EQ(volume->mirrorZones, (std::vector<float*>{&voice0.volumeZone, &voice1.volumeZone}));
}

TEST_F(GroupPairing, OnlyThePanicZoneAndTheGroupVolumeZoneAreRegistered)
{
    // Voice zones are known only as mirrors inside the group item and get no entry of their own,
    // so a write to a voice zone is not noticed by the reflect pass.
    ASSERT_EQ(pairing.zoneItems.size(), 2u);
    EXPECT_EQ(*pairing.zoneItems.at(&panicZone), (std::list<uiItemBase*>{pairing.panicItem}));
    EXPECT_EQ(*pairing.zoneItems.at(&group.volumeZone),
              (std::list<uiItemBase*>{pairing.groupItems.at("/Oscillator/volume")}));
    // The frequency is a note control: no voice zone nor group zone is tied.
    EXPECT_EQ(pairing.zoneItems.count(&group.freqZone), 0u);
    // The three walks closed the boxes they opened; a label left over would have put the next walk
    // under a longer path and broken the pairing.
    EXPECT_EQ(pairing.boxLabels.size(), 0u);
}

TEST_F(GroupPairing, ThePanicItemCallsTheCallbackWithTheZonesValueWhenReflected)
{
    EXPECT_EQ(pairing.panicItem->itemZone, &panicZone);
    panicZone = 1.0f;
    // Reflecting the item by hand keeps the registry's pass, and the caches of the other items,
    // out of this test.
    pairing.panicItem->reflectZone();
    EXPECT_EQ(panicLog.values, (std::vector<float>{1.0f}));
    EXPECT_EQ(panicLog.data, (std::vector<void*>{&panicLog}));
}

TEST_F(GroupPairing, AnotherItemsWriteOnTheGroupZoneReachesEveryVoice)
{
    // A second item on the same zone, without mirrors of its own, so the voices can only be
    // reached through the first item being reflected. It is not deleted here because the registry
    // owns its items.
    uiItem* writer = new uiGroupItem(&pairing, &group.volumeZone);
    writer->modifyZone(-6.0f);
    EXPECT_EQ(voice0.volumeZone, -6.0f);
    EXPECT_EQ(voice1.volumeZone, -6.0f);
}

TEST_F(GroupPairing, TheReflectPassSpreadsAChangedGroupValueOnceAndNothingWhenUnchanged)
{
    group.volumeZone = -6.0f;
    pairing.reflectChangedZones();
    EXPECT_EQ(voice0.volumeZone, -6.0f);
    EXPECT_EQ(voice1.volumeZone, -6.0f);

    // A voice zone written since is left alone while the group value holds.
    voice0.volumeZone = -30.0f;
    pairing.reflectChangedZones();
    EXPECT_EQ(voice0.volumeZone, -30.0f);
    EXPECT_EQ(voice1.volumeZone, -6.0f);

    group.volumeZone = 0.0f;
    pairing.reflectChangedZones();
    EXPECT_EQ(voice0.volumeZone, 0.0f);
    EXPECT_EQ(voice1.volumeZone, 0.0f);
}

TEST_F(GroupPairing, TheReflectPassNeverSpreadsNaN)
{
    group.volumeZone = -12.0f;
    pairing.reflectChangedZones();

    // The pass leaves the cache at -12 here, so the voices keep that level too.
    group.volumeZone = kNaN;
    pairing.reflectChangedZones();
    EXPECT_EQ(voice0.volumeZone, -12.0f);
    EXPECT_EQ(voice1.volumeZone, -12.0f);

    // The next ordinary value spreads again.
    group.volumeZone = -3.0f;
    pairing.reflectChangedZones();
    EXPECT_EQ(voice0.volumeZone, -3.0f);
    EXPECT_EQ(voice1.volumeZone, -3.0f);
}

TEST_F(GroupPairing, TheReflectPassFiresThePanicCallbackOncePerChangeOfTheZone)
{
    // The first pass finds the panic item's fresh cache unlike the zone's 0.
    pairing.reflectChangedZones();
    EXPECT_EQ(panicLog.values, (std::vector<float>{0.0f}));

    // Traced from a cached 0: 1 fires, the second 1 does not, 0 fires, the second 0 does not, and
    // 1 fires again. With the 0 of the first pass that makes four calls.
    const std::vector<float> presses = {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, kNaN, 1.0f};
    for (float press : presses) {
        panicZone = press;
        pairing.reflectChangedZones();
    }
    // Repeats of the held value fire nothing, and neither does NaN (after it
    // the cache still holds 1, so the following 1 is no change either).
    EXPECT_EQ(panicLog.values, (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST(GroupUIConstruction, StartsWithNoBoxesNoGroupItemsAndOnlyThePanicItem)
{
    PanicLog log;
    float panicZone = 0.0f;
    const std::list<GUI*> before = GUI::fGuiList;
    {
        // Lives in an inner scope so that its destructor runs before the list is compared with the
        // earlier copy.
        GroupUI pairing(&panicZone, recordPanic, &log);
        EXPECT_TRUE(pairing.boxLabels.empty());
        EXPECT_TRUE(pairing.groupItems.empty());
        ASSERT_NE(pairing.panicItem, nullptr);
        EXPECT_EQ(pairing.panicItem->notify, &recordPanic);
        EXPECT_EQ(pairing.panicItem->notifyData, &log);
        ASSERT_EQ(pairing.zoneItems.size(), 1u);
        // Construction appends to the shared list, so the newest interface is the last entry.
        EXPECT_EQ(GUI::fGuiList.back(), static_cast<GUI*>(&pairing));
    }
    EXPECT_EQ(GUI::fGuiList, before);
    // Neither building nor destroying the interface calls the callback; it takes a reflect.
    EXPECT_TRUE(log.values.empty());
}

// Which full paths are tied: only the exact, case-sensitive note-control tails
// stay out.
struct PathCase {
    const char* path;
    bool tied;
};

class GroupPathRule : public ::testing::TestWithParam<PathCase> {};

TEST_P(GroupPathRule, NoteControlPathsAreNeverTiedNorRegistered)
{
    const PathCase& c = GetParam();
    float panicZone = 0.0f;
    float zone = 0.0f;
    PanicLog log;
    GroupUI pairing(&panicZone, recordPanic, &log);

    // The path goes in directly, without boxes or labels, so the rule is tested on exactly the
    // text given.
    pairing.insertMap(c.path, &zone);

    EXPECT_EQ(pairing.groupItems.count(c.path), c.tied ? 1u : 0u);
    EXPECT_EQ(pairing.zoneItems.count(&zone), c.tied ? 1u : 0u);
}

// The slash is part of the tail: "gain" and "/my_gain" are tied because neither ends in "/gain".
// "/freq/cutoff" has the name in the middle, "/gated" runs on past it, and "/Gate" differs in
// case.
INSTANTIATE_TEST_SUITE_P(Paths, GroupPathRule,
                         ::testing::Values(PathCase{"/gate", false}, PathCase{"/Oscillator/freq", false},
                                           PathCase{"/synth/gain", false}, PathCase{"/Oscillator/volume", true},
                                           PathCase{"/Gate", true}, PathCase{"/gated", true},
                                           PathCase{"/freq/cutoff", true}, PathCase{"gain", true},
                                           PathCase{"/my_gain", true}));

// Every control operation builds the path under the open boxes; boxes of every
// kind are entered and left.
TEST(GroupUIControls, EveryControlKindIsTiedUnderItsFullPath)
{
    float panicZone = 0.0f;
    PanicLog log;
    GroupUI pairing(&panicZone, recordPanic, &log);
    // One zone per control, so a path tied to the wrong control shows up as a wrong address.
    float zones[7] = {};

    // The space in the label becomes an underscore in the path, as in "/Poly_phonic/b".
    pairing.openTabBox("Poly phonic");
    pairing.addButton("b", &zones[0]);
    pairing.openHorizontalBox("H");
    pairing.addCheckButton("c", &zones[1]);
    pairing.addVerticalSlider("vs", &zones[2], 0, 0, 1, 0.1f);
    pairing.closeBox();
    pairing.openVerticalBox("V");
    pairing.addHorizontalSlider("hs", &zones[3], 0, 0, 1, 0.1f);
    pairing.addNumEntry("n", &zones[4], 0, 0, 1, 0.1f);
    pairing.addHorizontalBargraph("hb", &zones[5], 0, 1);
    pairing.addVerticalBargraph("vb", &zones[6], 0, 1);
    // Metadata names a zone that is already tied and must add no item, so seven entries are
    // expected.
    pairing.declare(&zones[6], "unit", "dB");
    pairing.closeBox();
    pairing.closeBox();

    // Listed in the order of the map's keys, not of the calls. Capitals sort before small letters,
    // so "/Poly_phonic/b" comes last although it was added first.
    const std::vector<std::pair<std::string, float*>> expected = {
        {"/Poly_phonic/H/c", &zones[1]},  {"/Poly_phonic/H/vs", &zones[2]}, {"/Poly_phonic/V/hb", &zones[5]},
        {"/Poly_phonic/V/hs", &zones[3]}, {"/Poly_phonic/V/n", &zones[4]},  {"/Poly_phonic/V/vb", &zones[6]},
        {"/Poly_phonic/b", &zones[0]},
    };
    std::vector<std::pair<std::string, float*>> actual;
    for (const auto& entry : pairing.groupItems) actual.emplace_back(entry.first, entry.second->itemZone);
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(pairing.boxLabels.empty());
}

}  // namespace
