/*
 * Joins the open boxes' labels and a control's label into one address.
 */
#include "ui/path_builder.h"

std::string PathBuilder::buildPath(const std::string& label) const
{
    std::string path = "/";
    for (const std::string& box : boxLabels) {
        path += box;
        path += '/';
    }
    path += label;
    // Box "Main Out" with label "Dry Gain" gives "/Main_Out/Dry_Gain".
    for (char& c : path) {
        if (c == ' ') c = '_';
    }
    return path;
}
