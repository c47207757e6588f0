#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/gui.h"
#include "ui/path_builder.h"
#include "ui/ui_items.h"

// Pairs every control of the group processor with the control of the same path
// in every voice, and ties the panic zone to its callback. Walk the group
// processor first: the first zone seen under a path becomes the group value,
// every later one (the voices', in walk order) a mirror of it.
class GroupUI : public GUI, public PathBuilder {
public:
    GroupUI(float* zone, uiCallback callback, void* data);

    void openTabBox(const char* label) override { enterBox(label); }
    void openHorizontalBox(const char* label) override { enterBox(label); }
    void openVerticalBox(const char* label) override { enterBox(label); }
    void closeBox() override { leaveBox(); }

    void addButton(const char* label, float* zone) override { insertMap(buildPath(label), zone); }
    void addCheckButton(const char* label, float* zone) override { insertMap(buildPath(label), zone); }
    void addVerticalSlider(const char* label, float* zone, float, float, float, float) override
    {
        insertMap(buildPath(label), zone);
    }
    void addHorizontalSlider(const char* label, float* zone, float, float, float, float) override
    {
        insertMap(buildPath(label), zone);
    }
    void addNumEntry(const char* label, float* zone, float, float, float, float) override
    {
        insertMap(buildPath(label), zone);
    }
    void addHorizontalBargraph(const char* label, float* zone, float, float) override
    {
        insertMap(buildPath(label), zone);
    }
    void addVerticalBargraph(const char* label, float* zone, float, float) override
    {
        insertMap(buildPath(label), zone);
    }

    // Ties zone to the group control of path; note controls (gate, freq, gain)
    // belong to each voice and are never tied.
    void insertMap(const std::string& path, float* zone);

    // Reflects every group item and the panic item whose cached value differs
    // from its zone: group values reach the voices, a changed panic value runs
    // the callback once. A NaN is never spread. Allocates nothing, so it can run
    // at the start of every rendered block.
    void reflectChangedZones();

    // Not owned: the items belong to the registry's zone lists.
    std::map<std::string, uiGroupItem*> groupItems;
    uiCallbackItem* panicItem;

private:
    // The group items in one array, for the reflection every block starts
    // with. Their zones and mirrors are all distinct, so the order they
    // reflect in changes nothing.
    std::vector<uiGroupItem*> reflected;
};
