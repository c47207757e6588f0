/*
 * Checks the zone registry in which items that watch the same float tell each other about writes.
 * An item joins its zone's list when it is constructed on a GUI, and a write through modifyZone
 * goes to the zone, then reaches the list's other items through reflectZone. Each item's cached
 * lastValue helps decide whether it is told, so many tests look at the cache as well as the zone.
 * Items are created with new and mostly never deleted here, because the GUI deletes them when it
 * is destroyed; owned items are the exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include "ui/gui.h"
#include "ui/ui_items.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// An item that takes the zone's value over like any display would, and records
// each reflection (by name, in a log shared by the items of a test) and its own
// deletion.
class RecordingItem : public uiItem {
public:
    // Passing ui and zone to the base constructor is what registers the item, so the order of
    // construction in a test is the order of registration.
    RecordingItem(GUI* ui, float* zone, std::string itemName, std::vector<std::string>* reflectLog,
                  int* deletions = nullptr)
        : uiItem(ui, zone), name(std::move(itemName)), log(reflectLog), deleted(deletions)
    {
    }
    ~RecordingItem() override
    {
        // Deletion is counted through a pointer to the test's own counter, since the item itself
        // is gone by the time the test looks.
        if (deleted != nullptr) ++*deleted;
    }

    void reflectZone() override
    {
        // The cache has to follow the zone here, or later writes would be judged against an old
        // value.
        lastValue = *itemZone;
        log->push_back(name);
    }

    std::string name;
    std::vector<std::string>* log;
    int* deleted;
};

// An owned item: its creator must still be able to use and delete it after
// the registry is gone.
class KeptItem : public uiOwnedItem {
public:
    using uiOwnedItem::uiOwnedItem;
    void reflectZone() override { lastValue = *itemZone; }
};

struct CallbackLog {
    std::vector<float> values;
    std::vector<void*> data;
};

void recordCallback(float value, void* data)
{
    // The data pointer is the log itself, so storing it as well lets a test check that the
    // registry hands back exactly the pointer it was given.
    auto* log = static_cast<CallbackLog*>(data);
    log->values.push_back(value);
    log->data.push_back(data);
}

class ZoneRegistry : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so gui goes last and deletes its items after zone
    // and reflected have ended. The destructor of RecordingItem must therefore touch neither of
    // them.
    GUI gui;
    float zone = 0.0f;
    std::vector<std::string> reflected;
};

TEST_F(ZoneRegistry, AnItemsWriteReflectsEveryOtherItemOnceInRegistrationOrderButNotItself)
{
    auto* a = new RecordingItem(&gui, &zone, "A", &reflected);
    new RecordingItem(&gui, &zone, "B", &reflected);
    new RecordingItem(&gui, &zone, "C", &reflected);

    a->modifyZone(0.5f);

    EXPECT_EQ(zone, 0.5f);
    EXPECT_EQ(a->cache(), 0.5);
    // A is missing from the log because the writer already holds the value: its cache was set by
    // the write, not by a reflection.
    EXPECT_EQ(reflected, (std::vector<std::string>{"B", "C"}));
}

TEST_F(ZoneRegistry, ItemsAreListedPerZoneInRegistrationOrder)
{
    float other = 0.0f;
    auto* a = new RecordingItem(&gui, &zone, "A", &reflected);
    // X is registered between A and B but on another zone, so the expected lists show that
    // grouping by zone keeps the order within each one.
    auto* x = new RecordingItem(&gui, &other, "X", &reflected);
    auto* b = new RecordingItem(&gui, &zone, "B", &reflected);

    ASSERT_EQ(gui.zoneItems.size(), 2u);
    EXPECT_EQ(*gui.zoneItems.at(&zone), (std::list<uiItemBase*>{a, b}));
    EXPECT_EQ(*gui.zoneItems.at(&other), (std::list<uiItemBase*>{x}));

    // A write on one zone tells nobody on another.
    x->modifyZone(2.0f);
    EXPECT_TRUE(reflected.empty());
    EXPECT_EQ(zone, 0.0f);
}

TEST_F(ZoneRegistry, AFreshItemCachesTheSentinelSoItsFirstComparisonDiffers)
{
    auto* a = new RecordingItem(&gui, &zone, "A", &reflected);
    // The sentinel needs only 22 significant bits, so a float holds it exactly, and the float and
    // double comparisons can both ask for equality.
    EXPECT_EQ(a->lastValue, -123456.65625f);
    EXPECT_EQ(a->cache(), -123456.65625);
}

// Writes that must leave the zone as it was and call nobody. The cache takes
// the value, unless the value is not a number.
struct UnwrittenCase {
    const char* name;
    float zoneBefore;
    float value;
    // This is the writer's cache. The second item must keep the sentinel in every case, which
    // shows that it was never reflected.
    double cacheAfter;
};

class UnwrittenZone : public ::testing::TestWithParam<UnwrittenCase> {};

TEST_P(UnwrittenZone, LeavesTheZoneAndTellsNobodyAndCachesOnlyANumber)
{
    const UnwrittenCase& c = GetParam();
    GUI gui;
    float zone = c.zoneBefore;
    std::vector<std::string> reflected;
    auto* a = new RecordingItem(&gui, &zone, "A", &reflected);
    auto* b = new RecordingItem(&gui, &zone, "B", &reflected);

    a->modifyZone(c.value);

    // NaN compares unequal even to itself, so an equality check would fail on a zone that was
    // rightly left alone.
    if (std::isnan(c.zoneBefore)) {
        EXPECT_TRUE(std::isnan(zone));
    } else {
        EXPECT_EQ(zone, c.zoneBefore);
    }
    EXPECT_TRUE(reflected.empty());
    EXPECT_EQ(a->cache(), c.cacheAfter);
    EXPECT_EQ(b->cache(), -123456.65625);
}

// In the last case a zone holding NaN refuses 0.5 and stays NaN, yet the writer still caches 0.5.
// Only a NaN value leaves the cache at the sentinel.
INSTANTIATE_TEST_SUITE_P(Registry, UnwrittenZone,
                         ::testing::Values(UnwrittenCase{"ZoneAlreadyHoldsTheValue", 0.5f, 0.5f, 0.5},
                                           UnwrittenCase{"ValueIsNaN", 0.0f, kNaN, -123456.65625},
                                           UnwrittenCase{"ZoneHoldsNaN", kNaN, 0.5f, 0.5}),
                         [](const ::testing::TestParamInfo<UnwrittenCase>& info) { return info.param.name; });

TEST_F(ZoneRegistry, AnItemWhoseCacheIsNaNIsNotReflected)
{
    auto* a = new RecordingItem(&gui, &zone, "A", &reflected);
    auto* b = new RecordingItem(&gui, &zone, "B", &reflected);
    new RecordingItem(&gui, &zone, "C", &reflected);
    // NaN is put straight into the cache because modifyZone would not store it there, as the next
    // test shows.
    b->lastValue = kNaN;

    a->modifyZone(0.5f);

    EXPECT_EQ(reflected, (std::vector<std::string>{"C"}));
}

TEST_F(ZoneRegistry, AnItemThatWasGivenNaNIsStillReflectedByLaterWrites)
{
    auto* a = new RecordingItem(&gui, &zone, "A", &reflected);
    auto* b = new RecordingItem(&gui, &zone, "B", &reflected);
    // This write gives B a real number to hold and reflects A, so the log is cleared to leave only
    // what follows the NaN.
    b->modifyZone(0.25f);
    reflected.clear();

    b->modifyZone(kNaN);
    EXPECT_EQ(b->cache(), 0.25);
    a->modifyZone(0.5f);
    a->modifyZone(0.75f);

    // B appears twice, once for 0.5 and once for 0.75. Had the NaN entered its cache, both
    // reflections would be missing.
    EXPECT_EQ(reflected, (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(zone, 0.75f);
}

TEST_F(ZoneRegistry, TheTimedWriteChangesNothing)
{
    auto* a = new RecordingItem(&gui, &zone, "A", &reflected);
    new RecordingItem(&gui, &zone, "B", &reflected);

    // The two-argument overload is the timed one: 1.0 comes first and 0.75 is the value. Neither
    // the zone nor the writer's own cache takes it.
    a->modifyZone(1.0, 0.75f);

    EXPECT_EQ(zone, 0.0f);
    EXPECT_EQ(a->cache(), -123456.65625);
    EXPECT_TRUE(reflected.empty());
}

TEST_F(ZoneRegistry, AGroupItemCopiesAnotherItemsWriteIntoEveryMirror)
{
    float m1 = 0.0f, m2 = 0.0f;
    auto* writer = new RecordingItem(&gui, &zone, "writer", &reflected);
    auto* group = new uiGroupItem(&gui, &zone);
    group->mirrorZones = {&m1, &m2};

    writer->modifyZone(3.0f);

    EXPECT_EQ(m1, 3.0f);
    EXPECT_EQ(m2, 3.0f);
    EXPECT_EQ(group->cache(), 3.0);
    // The mirrors are copied into, not registered.
    EXPECT_EQ(gui.zoneItems.count(&m1), 0u);
    EXPECT_EQ(gui.zoneItems.count(&m2), 0u);
}

TEST_F(ZoneRegistry, AGroupItemsMirrorItemsAreNotTold)
{
    float mirror = 0.0f;
    auto* group = new uiGroupItem(&gui, &zone);
    group->mirrorZones = {&mirror};
    new RecordingItem(&gui, &mirror, "onMirror", &reflected);
    // The zone is set directly and reflectZone called by hand, so only the group's copy is
    // exercised. It writes the mirror's float without going through the registry, and the item on
    // the mirror hears nothing.
    zone = 2.0f;

    group->reflectZone();

    EXPECT_EQ(mirror, 2.0f);
    EXPECT_TRUE(reflected.empty());
}

TEST_F(ZoneRegistry, ACallbackItemIsCalledWithTheNewValueAndNotAgainForTheValueItHolds)
{
    CallbackLog log;
    auto* writer = new RecordingItem(&gui, &zone, "writer", &reflected);
    auto* callback = new uiCallbackItem(&gui, &zone, recordCallback, &log);

    writer->modifyZone(1.0f);
    ASSERT_EQ(log.values, (std::vector<float>{1.0f}));
    EXPECT_EQ(log.data, (std::vector<void*>{&log}));
    EXPECT_EQ(callback->cache(), 1.0);

    // The zone is reset behind the registry's back; the callback item still
    // caches 1, so a second write of 1 does not call it.
    zone = 0.0f;
    // The writer caches 1 as well, yet the write goes through: modifyZone compares the value with
    // the zone, now 0, and not with the writer's cache.
    writer->modifyZone(1.0f);
    EXPECT_EQ(zone, 1.0f);
    EXPECT_EQ(log.values, (std::vector<float>{1.0f}));
}

TEST(ZoneRegistryLifetime, DestroyingAGuiDeletesItsItemsButNotOwnedOnes)
{
    int deletions = 0;
    std::vector<std::string> reflected;
    float zoneA = 0.0f, zoneB = 0.0f;
    auto* gui = new GUI();
    new RecordingItem(gui, &zoneA, "A1", &reflected, &deletions);
    new RecordingItem(gui, &zoneB, "B1", &reflected, &deletions);
    new RecordingItem(gui, &zoneA, "A2", &reflected, &deletions);
    gui->registerZone(&zoneA, nullptr);  // a null entry is skipped, not deleted
    // The owned item shares zoneB with B1, so deleting that list's items has to pass over one
    // entry and still take the other.
    auto* kept = new KeptItem(gui, &zoneB);

    delete gui;

    EXPECT_EQ(deletions, 3);
    // The zone belongs to the test and outlives the GUI, so the kept item can still read it. The
    // test must then delete the item itself.
    zoneB = 4.0f;
    kept->reflectZone();
    EXPECT_EQ(kept->cache(), 4.0);
    delete kept;
}

TEST(ZoneRegistryLifetime, EveryLiveGuiIsListedInConstructionOrderUntilDestroyed)
{
    // The list is static and shared by the whole process, so the test compares against what was
    // there before instead of assuming it is empty.
    const std::list<GUI*> before = GUI::fGuiList;
    auto* first = new GUI();
    auto* second = new GUI();
    auto* third = new GUI();

    std::list<GUI*> expected = before;
    expected.insert(expected.end(), {first, second, third});
    EXPECT_EQ(GUI::fGuiList, expected);

    delete second;
    expected = before;
    expected.insert(expected.end(), {first, third});
    EXPECT_EQ(GUI::fGuiList, expected);

    delete first;
    delete third;
    EXPECT_EQ(GUI::fGuiList, before);
}

TEST(ZoneRegistryLifetime, RunReturnsFalseAndStopRequestsAStop)
{
    GUI gui;
    EXPECT_FALSE(gui.stopRequested);
    EXPECT_FALSE(gui.run());
    gui.stop();
    EXPECT_TRUE(gui.stopRequested);
    // run gives the same answer before and after the stop; only stopRequested changes.
    EXPECT_FALSE(gui.run());
}

}  // namespace
