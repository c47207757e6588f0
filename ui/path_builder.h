#pragma once

#include <string>
#include <vector>

// Builds a control's full address from the boxes open around it, so that every
// collector of controls (path map, parameter table, group control, JSON
// writer) agrees on it byte for byte.
class PathBuilder {
public:
    PathBuilder() = default;
    virtual ~PathBuilder() = default;

    void enterBox(const std::string& label) { boxLabels.push_back(label); }
    // An unbalanced close (possible from a malformed description) is ignored
    // rather than popping an empty stack.
    void leaveBox()
    {
        if (!boxLabels.empty()) boxLabels.pop_back();
    }

    // "/" + each open box label + "/" ... + label, spaces replaced by '_'.
    std::string buildPath(const std::string& label) const;

    std::vector<std::string> boxLabels;
};
