#include "poly/group_ui.h"

#include "poly/note_paths.h"

GroupUI::GroupUI(float* zone, uiCallback callback, void* data)
    : panicItem(new uiCallbackItem(this, zone, callback, data))
{
}

void GroupUI::insertMap(const std::string& path, float* zone)
{
    if (isNoteControlPath(path)) return;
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
