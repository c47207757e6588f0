/*
 * Checks how a control holding four sensor converters turns readings into the float it points at.
 * A curve number from 0 to 3 picks the converter that update() uses; setActive() reaches all four,
 * while setMappingValues() changes the curve number and remaps just the newly chosen one. The
 * control keeps a plain pointer to the float, so the tests declare the float first. The last test
 * covers the base class, whose calls leave the float and the output arguments as they were.
 */
#include <gtest/gtest.h>

#include "params/curve_zone_control.h"
#include "params/sensor_converters.h"

namespace {

// A control over 0..1 resting at 0.5, on a sensor over -10..10 resting at 0.
CurveZoneControl workedControl(float* zone, int curve)
{
    return CurveZoneControl(zone, curve, -10, 0, 10, 0, 0.5, 1);
}

TEST(CurveZoneControlTest, HoldsTheFourCurvesInOrderAllActive)
{
    float zone = 0;
    CurveZoneControl control(&zone, 1, -10, 0, 10, 0, 0.5, 1);
    ASSERT_EQ(control.converters.size(), 4u);
    EXPECT_NE(dynamic_cast<AccUpConverter*>(control.converters[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<AccDownConverter*>(control.converters[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<AccUpDownConverter*>(control.converters[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<AccDownUpConverter*>(control.converters[3].get()), nullptr);
    for (const auto& converter : control.converters) EXPECT_TRUE(converter->active);
    EXPECT_EQ(control.zone, &zone);
    EXPECT_EQ(control.getCurve(), 1);
}

TEST(CurveZoneControlTest, UpdateStoresTheChosenCurvesValueNarrowedToFloat)
{
    const double reading = 3.3;
    for (int curve = 0; curve < 4; ++curve) {
        float zone = -1;
        CurveZoneControl control = workedControl(&zone, curve);
        control.update(reading);
        // The double must be narrowed before comparing: for reading 3.3 the up curve gives about
        // 0.665, which a float cannot hold exactly.
        EXPECT_EQ(zone, static_cast<float>(control.converters[curve]->ui2zelvo(reading))) << curve;
    }
    float zone = -1;
    // The control is a temporary, yet its result remains because update() writes through the
    // pointer. Reading 5 lies halfway from 0 to 10, so the up curve gives halfway from 0.5 to 1,
    // which is 0.75.
    workedControl(&zone, 0).update(5);
    EXPECT_EQ(zone, 0.75f);
}

TEST(CurveZoneControlTest, InactiveControlLeavesTheZoneAloneUntilReactivated)
{
    for (int curve = 0; curve < 4; ++curve) {
        // 42 lies outside the control range 0..1, so a write by whichever curve is chosen would
        // show.
        float zone = 42;
        CurveZoneControl control = workedControl(&zone, curve);
        control.setActive(false);
        for (const auto& converter : control.converters) EXPECT_FALSE(converter->active);
        control.update(5);
        EXPECT_EQ(zone, 42) << curve;

        control.setActive(true);
        control.update(-10);
        EXPECT_EQ(zone, static_cast<float>(control.converters[curve]->ui2zelvo(-10))) << curve;
    }
}

TEST(CurveZoneControlTest, ReportsInactiveWhateverItsConvertersHold)
{
    float zone = 0;
    CurveZoneControl control = workedControl(&zone, 0);
    EXPECT_FALSE(control.getActive());
    control.setActive(true);
    // getActive() cannot tell whether update() will write; the converters' active flags do.
    EXPECT_FALSE(control.getActive());
}

TEST(CurveZoneControlTest, NewMappingValuesSwitchTheCurveAndLeaveTheOthers)
{
    float zone = 0;
    CurveZoneControl control = workedControl(&zone, 0);
    // The arguments are the curve, three sensor values and three control values. Curve 2 turns at
    // sensor value 5 and ignores the middle value 999.
    control.setMappingValues(2, 0, 5, 10, 100, 999, 200);
    EXPECT_EQ(control.getCurve(), 2);

    control.update(5);
    EXPECT_EQ(zone, 200.0f);  // up-down peak at the new middle, new range
    control.update(0);
    EXPECT_EQ(zone, 100.0f);

    double lo = 0, mid = 0, hi = 0;
    control.getMappingValues(lo, mid, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(mid, 5);
    EXPECT_EQ(hi, 10);
    for (int other : {0, 1, 3}) {
        control.converters[other]->getMappingValues(lo, mid, hi);
        EXPECT_EQ(lo, -10) << other;
        EXPECT_EQ(mid, 0) << other;
        EXPECT_EQ(hi, 10) << other;
    }
    EXPECT_EQ(control.converters[0]->ui2zelvo(5), 0.75);
}

// The base drives nothing; only curve controls exist in the product.
struct BareZoneControl : ZoneControl {
    explicit BareZoneControl(float* zone) : ZoneControl(zone) {}
};

TEST(ZoneControlTest, BaseIsNeutral)
{
    float zone = 7;
    BareZoneControl control(&zone);
    control.setActive(true);
    control.setMappingValues(0, -1, 0, 1, 0, 0.5, 1);
    control.update(1);
    // Three different starting values show that the base writes none of its output arguments.
    double lo = 11, mid = 12, hi = 13;
    control.getMappingValues(lo, mid, hi);
    EXPECT_EQ(zone, 7);
    EXPECT_EQ(lo, 11);
    EXPECT_EQ(mid, 12);
    EXPECT_EQ(hi, 13);
    EXPECT_FALSE(control.getActive());
    EXPECT_EQ(control.getCurve(), -1);
}

}  // namespace
