#pragma once

#include <map>
#include <string>

#include "dsp/ui.h"
#include "ui/path_builder.h"

// Remembers every control a processor announces under its full path and under
// its bare label, so a control can later be set by name. The zones belong to
// the processor; this map only points at them.
class MapUI : public UI, public PathBuilder {
public:
    MapUI() = default;
    ~MapUI() override = default;

    void openTabBox(const char* label) override { enterBox(label); }
    void openHorizontalBox(const char* label) override { enterBox(label); }
    void openVerticalBox(const char* label) override { enterBox(label); }
    void closeBox() override { leaveBox(); }

    void addButton(const char* label, float* zone) override { addZone(label, zone); }
    void addCheckButton(const char* label, float* zone) override { addZone(label, zone); }
    void addVerticalSlider(const char* label, float* zone, float, float, float, float) override
    {
        addZone(label, zone);
    }
    void addHorizontalSlider(const char* label, float* zone, float, float, float, float) override
    {
        addZone(label, zone);
    }
    void addNumEntry(const char* label, float* zone, float, float, float, float) override { addZone(label, zone); }
    void addHorizontalBargraph(const char* label, float* zone, float, float) override { addZone(label, zone); }
    void addVerticalBargraph(const char* label, float* zone, float, float) override { addZone(label, zone); }
    void addSoundfile(const char*, const char*, Soundfile**) override {}

    void declare(float*, const char*, const char*) override {}

    // Stores value in the zone held under path, else under path read as a
    // label; an unknown name changes nothing. Looks up only, so it is safe on
    // the audio path.
    void setParamValue(const std::string& path, float value);

    std::map<std::string, float*> zonesByPath;
    std::map<std::string, float*> zonesByLabel;

private:
    void addZone(const char* label, float* zone);
};
