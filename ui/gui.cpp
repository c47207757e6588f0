#include "ui/gui.h"

#include "ui/ui_items.h"

// Defined in this order so that the timed map goes first at unload, then the list.
std::list<GUI*> GUI::fGuiList;
std::map<float*, ringbuffer_t*> GUI::gTimedZoneMap;

clist::~clist()
{
    for (uiItemBase* item : *this) {
        if (item != nullptr && dynamic_cast<uiOwnedItem*>(item) == nullptr) delete item;
    }
}

GUI::GUI()
{
    fGuiList.push_back(this);
}

GUI::~GUI()
{
    for (auto& entry : zoneItems) delete entry.second;
    fGuiList.remove(this);
}

void GUI::registerZone(float* zone, uiItemBase* item)
{
    clist*& items = zoneItems[zone];
    if (items == nullptr) items = new clist();
    items->push_back(item);
}
