/*
 * Checks the four sensor curves in both directions, along with the three-point map and the zone
 * reader. Most curve tests build a converter by number through makeCurve() and compare it with a
 * table of worked readings or with a second converter built another way. The remaining tests pin
 * what happens at the edges: where two segments meet, where a segment has no width, and where a
 * reading falls outside the range.
 */
#include <gtest/gtest.h>

#include <memory>

#include "params/sensor_converters.h"
#include "params/three_point_map.h"
#include "params/zone_reader.h"

namespace {

// Curve number to converter, as the curve zone control orders them.
std::unique_ptr<UpdatableValueConverter> makeCurve(int curve, double sensorMin, double sensorMid, double sensorMax,
                                                   double valueMin, double valueMid, double valueMax)
{
    switch (curve) {
    case 0:
        return std::make_unique<AccUpConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax);
    case 1:
        return std::make_unique<AccDownConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax);
    case 2:
        return std::make_unique<AccUpDownConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax);
    // Every number other than 0, 1 and 2 lands here, so callers must keep to 0..3 for the number
    // to mean a distinct curve.
    default:
        return std::make_unique<AccDownUpConverter>(sensorMin, sensorMid, sensorMax, valueMin, valueMid, valueMax);
    }
}

// A control over 0..1 resting at 0.5, on a sensor over -10..10 resting at 0.
std::unique_ptr<UpdatableValueConverter> makeWorkedCurve(int curve)
{
    return makeCurve(curve, -10, 0, 10, 0, 0.5, 1);
}

struct ReadingRow {
    double reading;
    double byCurve[4];  // up, down, up-down, down-up
};

// The rows at -20 and 20 repeat those at -10 and 10 because readings clamp to the sensor range. At
// -5, halfway up the first segment, the up curve gives 0.25, while the up-down curve, which climbs
// the whole range by 0, gives 0.5.
const ReadingRow kWorkedReadings[] = {
    {-20, {0, 1, 0, 1}},       {-10, {0, 1, 0, 1}},       {-5, {0.25, 0.75, 0.5, 0.5}}, {0, {0.5, 0.5, 1, 0}},
    {5, {0.75, 0.25, 0.5, 0.5}}, {10, {1, 0, 0, 1}},       {20, {1, 0, 0, 1}},
};

TEST(SensorConverters, EachCurveMapsTheWorkedReadingsOntoTheControlRange)
{
    for (int curve = 0; curve < 4; ++curve) {
        std::unique_ptr<UpdatableValueConverter> converter = makeWorkedCurve(curve);
        for (const ReadingRow& row : kWorkedReadings) {
            EXPECT_DOUBLE_EQ(converter->ui2zelvo(row.reading), row.byCurve[curve])
                << "curve " << curve << " reading " << row.reading;
        }
    }
}

TEST(SensorConverters, ReverseMapOfEachCurveGivesTheWorkedSensorValue)
{
    // Turning curves do not round-trip: up-down reaches 0.75 at both -2.5 and 2.5, yet its reverse
    // map answers 5.
    const double expected[4] = {5, -5, 5, 5};
    for (int curve = 0; curve < 4; ++curve) {
        EXPECT_DOUBLE_EQ(makeWorkedCurve(curve)->zelvo2ui(0.75), expected[curve]) << "curve " << curve;
    }
}

TEST(SensorConverters, TurningCurvesIgnoreTheMiddleValue)
{
    for (int curve : {2, 3}) {
        std::unique_ptr<UpdatableValueConverter> withMid = makeCurve(curve, -10, 0, 10, 0, 0.9, 1);
        std::unique_ptr<UpdatableValueConverter> worked = makeWorkedCurve(curve);
        for (double x : {-10.0, -5.0, 0.0, 3.0, 10.0}) {
            EXPECT_EQ(withMid->ui2zelvo(x), worked->ui2zelvo(x)) << "curve " << curve << " at " << x;
            // Dividing by 10 turns the readings into control values from -1 to 1, so the reverse
            // map is also tried below its range.
            EXPECT_EQ(withMid->zelvo2ui(x / 10), worked->zelvo2ui(x / 10)) << "curve " << curve << " at " << x;
        }
    }
}

TEST(SensorConverters, MappingValuesReportEachSegmentsOrderedBounds)
{
    for (int curve = 0; curve < 4; ++curve) {
        double lo = 0, mid = 0, hi = 0;
        makeWorkedCurve(curve)->getMappingValues(lo, mid, hi);
        EXPECT_EQ(lo, -10) << curve;
        EXPECT_EQ(mid, 0) << curve;
        EXPECT_EQ(hi, 10) << curve;

        // Descending sensor values: (10, 0) and (0, -10) come back ordered.
        makeCurve(curve, 10, 0, -10, 0, 0.5, 1)->getMappingValues(lo, mid, hi);
        // The low result is the first segment's lower bound; the other two are the second
        // segment's bounds. Segments (0, 10) and (-10, 0) therefore give 0, -10, 0: the three need
        // not ascend, and 10 is not reported.
        EXPECT_EQ(lo, 0) << curve;
        EXPECT_EQ(mid, -10) << curve;
        EXPECT_EQ(hi, 0) << curve;
    }
}

TEST(SensorConverters, NewMappingValuesReplaceTheCurveAndKeepTheActiveFlag)
{
    for (int curve = 0; curve < 4; ++curve) {
        std::unique_ptr<UpdatableValueConverter> converter = makeWorkedCurve(curve);
        EXPECT_TRUE(converter->active);
        // The flag starts true, so it must be cleared first; otherwise a remap that reset it would
        // go unnoticed.
        converter->active = false;
        converter->setMappingValues(0, 1, 2, 100, 150, 200);
        std::unique_ptr<UpdatableValueConverter> fresh = makeCurve(curve, 0, 1, 2, 100, 150, 200);
        // Covers both ends, the middle, a point inside each segment and one beyond each end. Exact
        // equality is expected because remapping must match building afresh.
        for (double x : {-1.0, 0.0, 0.5, 1.0, 1.5, 2.0, 3.0}) {
            EXPECT_EQ(converter->ui2zelvo(x), fresh->ui2zelvo(x)) << "curve " << curve << " at " << x;
        }
        for (double v : {90.0, 100.0, 125.0, 150.0, 175.0, 200.0, 210.0}) {
            EXPECT_EQ(converter->zelvo2ui(v), fresh->zelvo2ui(v)) << "curve " << curve << " at " << v;
        }
        EXPECT_FALSE(converter->active);
    }
}

TEST(ThreePointMapTest, BreakPointUsesTheSecondSegmentWhereBothMeet)
{
    ThreePointMap map(-10, 0, 10, 0, 0.5, 1);
    EXPECT_EQ(map(0.0), map.secondSegment(0.0));
    // Both segments give 0.5 here, so the choice between them has no effect; it matters when the
    // first has no width, as in the next test.
    EXPECT_EQ(map(0.0), map.firstSegment(0.0));
    EXPECT_EQ(map(0.0), 0.5);
}

TEST(ThreePointMapTest, EqualLowAndMiddleInputsGiveTheFirstSegmentsMidpointBelowTheMiddle)
{
    // A valid tie such as sensor values 0, 0, 10: readings below 0 do not reach valueMin.
    AccUpConverter up(0, 0, 10, 0, 0.5, 1);
    // The first segment runs from 0 to 0, so it answers the midpoint of 0 and 0.5. Reading 0
    // already belongs to the second segment and gives 0.5.
    EXPECT_EQ(up.ui2zelvo(-5), 0.25);
    EXPECT_EQ(up.ui2zelvo(0), 0.5);
    EXPECT_EQ(up.ui2zelvo(5), 0.75);
}

TEST(ZoneReaderTest, MapsTheControlRangeOntoAColourComponentAndClamps)
{
    float zone = 0;
    ZoneReader reader(&zone, 20, 2000);
    EXPECT_EQ(reader.zone, &zone);
    // 1010 is 990 above the low end of a span of 1980, so it maps to half of 255.
    const double cases[][2] = {{20, 0}, {1010, 127.5}, {2000, 255}, {0, 0}, {-1e6, 0}, {5000, 255}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(reader.colorMap(c[0]), c[1]) << c[0];

    ZoneReader flat(&zone, 5, 5);
    // With equal ends there is no slope to follow, so each input gives the middle of 0..255.
    for (double x : {-1.0, 5.0, 300.0}) EXPECT_EQ(flat.colorMap(x), 127.5) << x;
}

}  // namespace
