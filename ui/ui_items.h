#pragma once

#include <cmath>
#include <vector>

#include "ui/gui.h"

// True when a cached value and a zone value differ as numbers. A NaN on either
// side compares as equal, so a NaN is never spread to other items or zones.
inline bool cacheDiffers(double cached, double value)
{
    return std::islessgreater(cached, value);
}

// An object bound to one zone of one registry. When an item changes its zone,
// the other items on that zone are told to take the new value over.
class uiItemBase {
public:
    uiItemBase(GUI* ui, float* zone) : ownerGUI(ui), itemZone(zone) {}
    virtual ~uiItemBase() {}

    uiItemBase(const uiItemBase&) = delete;
    uiItemBase& operator=(const uiItemBase&) = delete;

    // A write from the item's side: stores value and notifies the zone's other items.
    virtual void modifyZone(float value) = 0;
    // Timed writes: the instrument keeps no timed values.
    virtual void modifyZone(double /*date*/, float /*value*/) {}
    virtual double cache() = 0;
    // Takes over the zone's current value.
    virtual void reflectZone() = 0;

    GUI* ownerGUI;
    float* itemZone;
};

template <typename REAL>
class uiTypedItem;

// An item that remembers the last value it wrote or reflected.
template <>
class uiTypedItem<float> : public uiItemBase {
public:
    // Exactly representable, and far from any control's range, so that the
    // first comparison with an ordinary value differs.
    static constexpr float kUnsetValue = -123456.65625f;

    uiTypedItem(GUI* ui, float* zone);

    using uiItemBase::modifyZone;
    void modifyZone(float value) override;
    double cache() override { return lastValue; }

    float lastValue;
};

class uiItem : public uiTypedItem<float> {
public:
    using uiTypedItem<float>::uiTypedItem;
};

typedef void (*uiCallback)(float value, void* data);

// Calls a function with the zone's value whenever it reflects (the Panic button).
class uiCallbackItem : public uiItem {
public:
    uiCallbackItem(GUI* ui, float* zone, uiCallback callback, void* data)
        : uiItem(ui, zone), notify(callback), notifyData(data)
    {
    }

    void reflectZone() override;

    uiCallback notify;
    void* notifyData;
};

// An item whose lifetime belongs to whoever created it: its zone list never deletes it.
class uiOwnedItem : public uiItem {
public:
    using uiItem::uiItem;
};

// Copies its zone into every mirror zone when it reflects (group control). The
// mirrors are not owned, and the items on them are not told.
class uiGroupItem : public uiItem {
public:
    uiGroupItem(GUI* ui, float* zone) : uiItem(ui, zone) {}

    void reflectZone() override;

    std::vector<float*> mirrorZones;
};
