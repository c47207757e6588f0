#pragma once

#include <cstdio>
#include <string>

// Everything an open file holds, read from its start.
inline std::string readWholeFile(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    return text;
}
