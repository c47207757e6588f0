/*
 * Turns the boxes, metadata and controls a processor announces into parallel tables indexed by
 * parameter number. Metadata arrives first and waits in the pending fields until the next control
 * consumes it in addParameter, which the button, slider, entry and bargraph calls all go through.
 * That step picks the value converter, ties the zone to sensor axes and colour readers, and clears
 * the pending fields for the next control. A malformed sensor or colour text costs one line on
 * standard error, and the parameter is still added.
 */
#include "params/api_ui.h"

#include <cstdio>

#include "params/curve_zone_control.h"
#include "params/sensor_tie.h"
#include "params/value_converters.h"

namespace {

// A malformed metadata text is reported as one line on standard error,
// flushed at once.
void reportLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

// Appends one entry to each per-parameter vector, so position i in all of them describes the same
// control. A push skipped here would shift every later parameter.
void APIUI::addParameter(const char* label, float* zone, float init, float min, float max, float step,
                         ItemType type)
{
    std::string path = buildPath(label);
    int index = parameterCount++;
    // A repeated label makes this map point at the latest parameter, while the labels vector keeps
    // both entries.
    labelIndex[label] = index;
    pathIndex[path] = index;

    paths.push_back(path);
    labels.push_back(label);
    zones.push_back(zone);
    initValues.push_back(init);
    minValues.push_back(min);
    maxValues.push_back(max);
    stepValues.push_back(step);
    itemTypes.push_back(type);

    // The interface side is 0..1 in all three cases. For a range of 20 to 20000, position 0.5
    // gives 10010 on the linear scale and about 632 on the log scale.
    double low = min;
    double high = max;
    switch (pendingScale) {
    case ScaleLog:
        valueConverters.push_back(std::make_unique<LogValueConverter>(0.0, 1.0, low, high));
        break;
    case ScaleExp:
        valueConverters.push_back(std::make_unique<ExpValueConverter>(0.0, 1.0, low, high));
        break;
    default:
        valueConverters.push_back(std::make_unique<LinearValueConverter>(0.0, 1.0, low, high));
        break;
    }
    // Without this reset, one scale declaration would carry over to later parameters.
    pendingScale = ScaleLinear;

    // This is only a warning: both ties are still attempted below, so either sensor can end up
    // writing the zone.
    if (!pendingAcc.empty() && !pendingGyr.empty()) {
        reportLine(std::string("warning : 'acc' and 'gyr' metadata used for the same ") + label + " parameter !!\n");
    }
    if (!pendingAcc.empty()) {
        addSensorTie(pendingAcc, accControls, "acc", zone, init, min, max);
        pendingAcc.clear();
    }
    if (!pendingGyr.empty()) {
        addSensorTie(pendingGyr, gyrControls, "gyr", zone, init, min, max);
        pendingGyr.clear();
    }
    if (!pendingScreenColor.empty()) {
        addScreenColor(pendingScreenColor, zone, min, max);
        pendingScreenColor.clear();
    }

    // Pushed even when empty, which keeps the metadata lined up with the parameter index.
    parameterMetadata.push_back(pendingMetadata);
    pendingMetadata.clear();
}

void APIUI::addSensorTie(const std::string& text, std::vector<std::unique_ptr<ZoneControl>>* controls,
                         const char* family, float* zone, float init, float min, float max)
{
    SensorTie tie;
    if (parseSensorTie(text, tie)) {
        // A successful parse guarantees axis 0..2 and curve 0..3, which the array index here and
        // the unchecked curve in CurveZoneControl rely on. The control's initial value becomes the
        // curve's middle value.
        controls[tie.axis].push_back(std::make_unique<CurveZoneControl>(
            zone, tie.curve, tie.sensorMin, tie.sensorMid, tie.sensorMax, min, init, max));
    } else {
        reportLine(std::string("incorrect ") + family + " metadata : " + text + "\n");
    }
}

// The first control to claim a colour keeps it, and a later claim falls through to the error line.
// White needs all three colours free.
void APIUI::addScreenColor(const std::string& text, float* zone, float min, float max)
{
    if (text == "red" && !redReader) {
        redReader = std::make_unique<ZoneReader>(zone, min, max);
    } else if (text == "green" && !greenReader) {
        greenReader = std::make_unique<ZoneReader>(zone, min, max);
    } else if (text == "blue" && !blueReader) {
        blueReader = std::make_unique<ZoneReader>(zone, min, max);
    } else if (text == "white" && !redReader && !greenReader && !blueReader) {
        redReader = std::make_unique<ZoneReader>(zone, min, max);
        greenReader = std::make_unique<ZoneReader>(zone, min, max);
        blueReader = std::make_unique<ZoneReader>(zone, min, max);
    } else {
        reportLine("incorrect screencolor metadata : " + text + "\n");
        return;
    }
    hasScreenColor = true;
}

void APIUI::openTabBox(const char* label)
{
    enterBox(label);
}

void APIUI::openHorizontalBox(const char* label)
{
    enterBox(label);
}

void APIUI::openVerticalBox(const char* label)
{
    enterBox(label);
}

void APIUI::closeBox()
{
    leaveBox();
}

void APIUI::addButton(const char* label, float* zone)
{
    addParameter(label, zone, 0.0f, 0.0f, 1.0f, 1.0f, Button);
}

void APIUI::addCheckButton(const char* label, float* zone)
{
    addParameter(label, zone, 0.0f, 0.0f, 1.0f, 1.0f, CheckButton);
}

void APIUI::addVerticalSlider(const char* label, float* zone, float init, float min, float max, float step)
{
    addParameter(label, zone, init, min, max, step, VerticalSlider);
}

void APIUI::addHorizontalSlider(const char* label, float* zone, float init, float min, float max, float step)
{
    addParameter(label, zone, init, min, max, step, HorizontalSlider);
}

void APIUI::addNumEntry(const char* label, float* zone, float init, float min, float max, float step)
{
    addParameter(label, zone, init, min, max, step, NumEntry);
}

namespace {

// A thousandth of the range, computed in double from the float difference.
float bargraphStep(float min, float max)
{
    // A range of -60 to 0 gives a step of 0.06.
    return static_cast<float>(static_cast<double>(max - min) * 0.001);
}

}  // namespace

void APIUI::addHorizontalBargraph(const char* label, float* zone, float min, float max)
{
    addParameter(label, zone, min, min, max, bargraphStep(min, max), HorizontalBargraph);
}

void APIUI::addVerticalBargraph(const char* label, float* zone, float min, float max)
{
    addParameter(label, zone, min, min, max, bargraphStep(min, max), VerticalBargraph);
}

void APIUI::addSoundfile(const char* /*label*/, const char* /*filename*/, Soundfile** /*target*/) {}

void APIUI::declare(float* /*zone*/, const char* key, const char* value)
{
    // Metadata always goes to the next parameter added, whatever zone it names.
    pendingMetadata[key] = value;
    std::string k = key;
    if (k == "scale") {
        std::string v = value;
        // Any value other than log or exp selects linear, even after an earlier choice.
        pendingScale = v == "log" ? ScaleLog : (v == "exp" ? ScaleExp : ScaleLinear);
    } else if (k == "acc") {
        pendingAcc = value;
    } else if (k == "gyr") {
        pendingGyr = value;
    } else if (k == "screencolor") {
        pendingScreenColor = value;
    }
}

void APIUI::declare(const char* /*key*/, const char* /*value*/) {}
