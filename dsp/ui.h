#pragma once

// A record for sampled sound; the instrument never creates one, it is only
// passed by pointer through UI::addSoundfile.
struct Soundfile;

// Visitor that a processor walks through its boxes and controls. Every control
// is announced with the address of its zone; a control's metadata is announced
// with declare() before the control itself, a box's with a null zone.
class UI {
public:
    virtual ~UI() {}

    virtual void openTabBox(const char* label) = 0;
    virtual void openHorizontalBox(const char* label) = 0;
    virtual void openVerticalBox(const char* label) = 0;
    virtual void closeBox() = 0;

    virtual void addButton(const char* label, float* zone) = 0;
    virtual void addCheckButton(const char* label, float* zone) = 0;
    virtual void addVerticalSlider(const char* label, float* zone, float init, float min, float max, float step) = 0;
    virtual void addHorizontalSlider(const char* label, float* zone, float init, float min, float max, float step) = 0;
    virtual void addNumEntry(const char* label, float* zone, float init, float min, float max, float step) = 0;
    virtual void addHorizontalBargraph(const char* label, float* zone, float min, float max) = 0;
    virtual void addVerticalBargraph(const char* label, float* zone, float min, float max) = 0;
    virtual void addSoundfile(const char* label, const char* filename, Soundfile** target) = 0;

    virtual void declare(float* zone, const char* key, const char* value) = 0;
};
