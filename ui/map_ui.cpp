/*
 * Files each control's zone under two names and sets zones by name, the full path winning over the
 * label.
 */
#include "ui/map_ui.h"

void MapUI::addZone(const char* label, float* zone)
{
    zonesByPath[buildPath(label)] = zone;
    // When labels repeat across boxes, the control added last keeps the label.
    zonesByLabel[label] = zone;
}

void MapUI::setParamValue(const std::string& path, float value)
{
    auto byPath = zonesByPath.find(path);
    if (byPath != zonesByPath.end()) {
        *byPath->second = value;
        return;
    }
    auto byLabel = zonesByLabel.find(path);
    if (byLabel != zonesByLabel.end()) *byLabel->second = value;
}
