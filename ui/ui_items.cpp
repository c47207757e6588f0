#include "ui/ui_items.h"

uiTypedItem<float>::uiTypedItem(GUI* ui, float* zone) : uiItemBase(ui, zone), lastValue(kUnsetValue)
{
    ui->registerZone(zone, this);
}

void uiTypedItem<float>::modifyZone(float value)
{
    // A value that is not a number changes nothing, the cache included: a NaN
    // cache would compare "equal" to every later value, and the item would
    // never reflect again.
    if (std::isnan(value)) return;
    lastValue = value;
    const float current = *itemZone;
    if (current == value || std::isnan(current)) return;
    *itemZone = value;

    // This item is passed over by the test: its cache already holds value.
    clist* items = ownerGUI->zoneItems.find(itemZone)->second;
    for (uiItemBase* item : *items) {
        if (item != nullptr && cacheDiffers(item->cache(), value)) item->reflectZone();
    }
}

void uiCallbackItem::reflectZone()
{
    const float value = *itemZone;
    lastValue = value;
    notify(value, notifyData);
}

void uiGroupItem::reflectZone()
{
    const float value = *itemZone;
    lastValue = value;
    for (float* mirror : mirrorZones) *mirror = value;
}
