/*
 * Ties zones that share a path into one item and spreads changed values from it.
 */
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
        uiGroupItem* item = new uiGroupItem(this, zone);
        groupItems.emplace(path, item);
        reflected.push_back(item);
    } else {
        // With a group processor and two voices, a shared path arrives three times: one item, then
        // two mirrors.
        found->second->mirrorZones.push_back(zone);
    }
}

void GroupUI::reflectChangedZones()
{
    for (uiGroupItem* item : reflected) {
        if (cacheDiffers(item->lastValue, *item->itemZone)) item->reflectZone();
    }
    // Checked last, so the panic callback runs after changed group values have reached the voices.
    if (cacheDiffers(panicItem->lastValue, *panicItem->itemZone)) panicItem->reflectZone();
}
