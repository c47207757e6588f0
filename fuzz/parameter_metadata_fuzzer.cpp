// Metadata texts of any shape, "acc", "gyr" and "screencolor" above all,
// declared before the controls of a small processor and collected by the
// parameter table; then every sensor control and colour reader it built is
// driven with readings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "metadata_script.h"
#include "params/api_ui.h"
#include "params/curve_zone_control.h"

namespace {

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise of the parameter table: %s\n", promise);
    std::abort();
}

bool finiteAndModest(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e30;
}

// A range wide enough against its own magnitude that the straight-line maps
// over it lose no more than rounding noise to cancellation.
bool wellConditioned(double low, double high)
{
    return finiteAndModest(low) && finiteAndModest(high) &&
           std::fabs(high - low) >= 1e-6 * std::max({std::fabs(low), std::fabs(high), 1.0});
}

// A sensor control writes a value between the control's minimum, initial value
// and maximum, whichever curve it follows.
void driveSensorControl(ZoneControl& control, const APIUI& table, int index)
{
    if (dynamic_cast<CurveZoneControl*>(&control) == nullptr) broken("sensor ties are curve zone controls");
    const int curve = control.getCurve();
    if (curve < 0 || curve > 3) broken("a sensor tie's curve is 0..3");
    const double ends[] = {table.minValues[index], table.initValues[index], table.maxValues[index]};
    const double low = *std::min_element(ends, ends + 3);
    const double high = *std::max_element(ends, ends + 3);
    // "Within" means something only between three numbers: a NaN initial
    // value (min_element passes over it) leaves no range to stay in.
    const bool endsModest = std::all_of(ends, ends + 3, finiteAndModest);
    double sensorMin, sensorMid, sensorMax;
    control.getMappingValues(sensorMin, sensorMid, sensorMax);
    const bool sensorSideConditioned = wellConditioned(sensorMin, sensorMax) &&
                                       (sensorMid == sensorMin || wellConditioned(sensorMin, sensorMid)) &&
                                       (sensorMid == sensorMax || wellConditioned(sensorMid, sensorMax));
    const double readings[] = {-1e300, -1e9, -20.0, -1.0, -0.5, 0.0, 0.25, 1.0, 7.5, 1e9, sensorMin, sensorMid,
                               sensorMax, NAN, INFINITY};
    for (double reading : readings) {
        control.update(reading);
        const double value = *control.zone;
        const double slack = 1e-9 * std::max(std::fabs(low), std::fabs(high));
        if (finiteAndModest(reading) && endsModest && sensorSideConditioned &&
            !(value >= low - slack && value <= high + slack)) {
            broken("a sensor reading moves the control within its minimum, initial value and maximum");
        }
    }
    control.setActive(false);
    const float held = *control.zone;
    control.update(0.5);
    if (!(*control.zone == held) && !std::isnan(held)) broken("an inactive sensor control leaves the zone alone");
    control.setActive(true);
}

int indexOfZone(const APIUI& table, const float* zone)
{
    for (int i = 0; i < table.parameterCount; i++) {
        if (table.zones[i] == zone) return i;
    }
    broken("every sensor control drives a parameter's zone");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The table's malformed-metadata lines would drown the fuzzer's output.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    ScriptedMetadataProcessor processor(std::string(reinterpret_cast<const char*>(data), size));
    APIUI table;
    processor.buildUserInterface(&table);

    const size_t count = static_cast<size_t>(table.parameterCount);
    if (table.parameterCount != processor.controlCount) broken("every control becomes one parameter");
    if (table.paths.size() != count || table.labels.size() != count || table.zones.size() != count ||
        table.initValues.size() != count || table.minValues.size() != count || table.maxValues.size() != count ||
        table.stepValues.size() != count || table.itemTypes.size() != count ||
        table.valueConverters.size() != count || table.parameterMetadata.size() != count) {
        broken("every per-parameter list has one entry per parameter");
    }
    for (size_t i = 0; i < count; i++) {
        if (table.zones[i] != &processor.zones[i]) broken("parameter i holds the i-th control's zone");
        for (double ratio : {0.0, 0.5, 1.0, -1.0, 2.0}) {
            const double value = table.valueConverters[i]->ui2zelvo(ratio);
            (void)table.valueConverters[i]->zelvo2ui(value);
        }
    }
    for (int axis = 0; axis < 3; axis++) {
        for (auto* family : {&table.accControls[axis], &table.gyrControls[axis]}) {
            for (auto& control : *family) driveSensorControl(*control, table, indexOfZone(table, control->zone));
        }
    }
    const bool anyReader = table.redReader || table.greenReader || table.blueReader;
    if (anyReader != table.hasScreenColor) broken("the screen colour is on exactly when a reader exists");
    for (const auto* reader : {table.redReader.get(), table.greenReader.get(), table.blueReader.get()}) {
        if (reader == nullptr) continue;
        const int index = indexOfZone(table, reader->zone);
        const double min = table.minValues[index];
        const double max = table.maxValues[index];
        for (double value : {min, max, (min + max) / 2.0, min - 1.0, max + 1.0}) {
            const double component = reader->colorMap(value);
            if (wellConditioned(min, max) && finiteAndModest(value) &&
                !(component >= -1e-6 && component <= 255.0 + 1e-6)) {
                broken("a colour component lies within 0..255");
            }
        }
    }
    return 0;
}
