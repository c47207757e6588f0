#pragma once

#include <string>
#include <utility>
#include <vector>

// One item of a decoded control tree: a box, a control, a sound file or the
// "close" that ends a box. Every value is kept as the text that was read.
struct itemInfo {
    std::string type;
    std::string label;
    std::string url;
    std::string address;
    std::string index;
    std::string init;
    std::string min;
    std::string max;
    std::string step;
    std::vector<std::pair<std::string, std::string>> meta;
};
