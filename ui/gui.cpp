#include "ui/gui.h"

#include <new>

#include "ui/ui_items.h"

namespace {

// An object built at load into static storage and never destroyed. Unlike a
// heap block it leaves nothing behind once the library is unloaded: an empty
// list or map holds no memory of its own.
template <typename T>
T& builtForever()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = new (storage) T();
    return *object;
}

}  // namespace

std::list<GUI*>& GUI::fGuiList = builtForever<std::list<GUI*>>();
std::map<float*, ringbuffer_t*>& GUI::gTimedZoneMap = builtForever<std::map<float*, ringbuffer_t*>>();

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
