#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/meta.h"
#include "dsp/ui.h"
#include "params/value_converter.h"
#include "params/zone_control.h"
#include "params/zone_reader.h"
#include "ui/path_builder.h"

// The parameter table: every control a processor announces becomes one
// parameter, numbered from 0 in announcement order, with its path, range,
// converter and metadata. The host reads and writes parameters by that number.
class APIUI : public PathBuilder, public Meta, public UI {
public:
    enum ItemType : int {
        Button = 0,
        CheckButton = 1,
        VerticalSlider = 2,
        HorizontalSlider = 3,
        NumEntry = 4,
        HorizontalBargraph = 5,
        VerticalBargraph = 6
    };

    enum ScaleMode : int { ScaleLinear = 0, ScaleLog = 1, ScaleExp = 2 };

    APIUI() = default;
    // The converters, sensor controls and colour readers free only themselves
    // (the zones belong to the processor), so their order does not matter.
    ~APIUI() override = default;

    virtual void addParameter(const char* label, float* zone, float init, float min, float max, float step,
                              ItemType type);

    void openTabBox(const char* label) override;
    void openHorizontalBox(const char* label) override;
    void openVerticalBox(const char* label) override;
    void closeBox() override;

    void addButton(const char* label, float* zone) override;
    void addCheckButton(const char* label, float* zone) override;
    void addVerticalSlider(const char* label, float* zone, float init, float min, float max, float step) override;
    void addHorizontalSlider(const char* label, float* zone, float init, float min, float max,
                             float step) override;
    void addNumEntry(const char* label, float* zone, float init, float min, float max, float step) override;
    void addHorizontalBargraph(const char* label, float* zone, float min, float max) override;
    void addVerticalBargraph(const char* label, float* zone, float min, float max) override;
    void addSoundfile(const char* label, const char* filename, Soundfile** target) override;

    void declare(float* zone, const char* key, const char* value) override;
    // Processor-wide metadata says nothing about single parameters.
    void declare(const char* key, const char* value) override;

    // Index-checked access for the host's parameter entry points, which run on
    // the audio thread: no allocation, no lock. An index outside the table is
    // ignored by the setter and reads as 0.
    bool validIndex(int index) const { return index >= 0 && index < parameterCount; }
    void setParamValue(int index, float value)
    {
        if (validIndex(index)) *zones[index] = value;
    }
    float getParamValue(int index) const { return validIndex(index) ? *zones[index] : 0.0f; }
    float getParamMin(int index) const { return validIndex(index) ? minValues[index] : 0.0f; }
    float getParamMax(int index) const { return validIndex(index) ? maxValues[index] : 0.0f; }

    int parameterCount = 0;
    std::vector<std::string> paths;
    std::vector<std::string> labels;
    std::map<std::string, int> pathIndex;
    std::map<std::string, int> labelIndex;
    std::vector<std::unique_ptr<ValueConverter>> valueConverters;
    std::vector<float*> zones;
    std::vector<float> initValues;
    std::vector<float> minValues;
    std::vector<float> maxValues;
    std::vector<float> stepValues;
    std::vector<ItemType> itemTypes;
    std::vector<std::map<std::string, std::string>> parameterMetadata;
    std::vector<std::unique_ptr<ZoneControl>> accControls[3];
    std::vector<std::unique_ptr<ZoneControl>> gyrControls[3];
    bool hasScreenColor = false;
    std::unique_ptr<ZoneReader> redReader;
    std::unique_ptr<ZoneReader> greenReader;
    std::unique_ptr<ZoneReader> blueReader;
    ScaleMode pendingScale = ScaleLinear;
    std::string pendingAcc;
    std::string pendingGyr;
    std::string pendingScreenColor;
    std::map<std::string, std::string> pendingMetadata;

private:
    void addSensorTie(const std::string& text, std::vector<std::unique_ptr<ZoneControl>>* controls,
                      const char* family, float* zone, float init, float min, float max);
    void addScreenColor(const std::string& text, float* zone, float min, float max);
};
