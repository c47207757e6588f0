#include "poly/group_ui.h"

#include <cstring>

namespace {

// The same exact, case-sensitive tail test a voice uses to find its note controls.
bool isNoteControl(const std::string& path)
{
    for (const char* suffix : {"/gate", "/freq", "/gain"}) {
        const std::size_t length = std::strlen(suffix);
        if (path.size() >= length && path.compare(path.size() - length, length, suffix) == 0) return true;
    }
    return false;
}

}  // namespace

GroupUI::GroupUI(float* zone, uiCallback callback, void* data)
    : panicItem(new uiCallbackItem(this, zone, callback, data))
{
}

void GroupUI::insertMap(const std::string& path, float* zone)
{
    if (isNoteControl(path)) return;
    auto found = groupItems.find(path);
    if (found == groupItems.end()) {
        groupItems.emplace(path, new uiGroupItem(this, zone));
    } else {
        found->second->mirrorZones.push_back(zone);
    }
}

void GroupUI::reflectChangedZones()
{
    for (auto& entry : groupItems) {
        uiGroupItem* item = entry.second;
        if (cacheDiffers(item->cache(), *item->itemZone)) item->reflectZone();
    }
    if (cacheDiffers(panicItem->cache(), *panicItem->itemZone)) panicItem->reflectZone();
}
