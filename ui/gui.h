#pragma once

#include <list>
#include <map>

#include "dsp/ui.h"

class uiItemBase;

// Record for timed zone values. The instrument keeps none, so it is known by
// pointer only.
struct ringbuffer_t;

// The items attached to one zone, in registration order. Deleting the list
// deletes its items, except the uiOwnedItems whose lifetime belongs to whoever
// created them.
class clist : public std::list<uiItemBase*> {
public:
    clist() = default;
    virtual ~clist();

    clist(const clist&) = delete;
    clist& operator=(const clist&) = delete;
};

// A user interface that keeps every item showing or driving a zone in step.
// Its own control operations do nothing; derived interfaces attach items.
// Every live GUI is listed in fGuiList, which no lock guards: GUIs (and the
// instruments that embed one) are created and destroyed by one thread at a time.
class GUI : public UI {
public:
    GUI();
    ~GUI() override;

    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    void openTabBox(const char*) override {}
    void openHorizontalBox(const char*) override {}
    void openVerticalBox(const char*) override {}
    void closeBox() override {}

    void addButton(const char*, float*) override {}
    void addCheckButton(const char*, float*) override {}
    void addVerticalSlider(const char*, float*, float, float, float, float) override {}
    void addHorizontalSlider(const char*, float*, float, float, float, float) override {}
    void addNumEntry(const char*, float*, float, float, float, float) override {}
    void addHorizontalBargraph(const char*, float*, float, float) override {}
    void addVerticalBargraph(const char*, float*, float, float) override {}
    void addSoundfile(const char*, const char*, Soundfile**) override {}

    void declare(float*, const char*, const char*) override {}

    virtual void show() {}
    virtual bool run() { return false; }
    virtual void stop() { stopRequested = true; }

    // Appends item to zone's list, creating the list on the zone's first item.
    void registerZone(float* zone, uiItemBase* item);

    std::map<float*, clist*> zoneItems;
    bool stopRequested = false;

    // Built at load and never destroyed: a host may delete its last context
    // from its own exit handler, after this library's static objects are gone.
    static std::list<GUI*>& fGuiList;
    static std::map<float*, ringbuffer_t*>& gTimedZoneMap;
};
