#pragma once

#include <cstring>
#include <string>

// Note controls are told apart by the last component of their path, exactly
// and case-sensitively: "/gate", "/freq" or "/gain".
inline bool hasPathSuffix(const std::string& path, const char* suffix)
{
    const std::size_t length = std::strlen(suffix);
    return path.size() >= length && path.compare(path.size() - length, length, suffix) == 0;
}

inline bool isGatePath(const std::string& path) { return hasPathSuffix(path, "/gate"); }
inline bool isFreqPath(const std::string& path) { return hasPathSuffix(path, "/freq"); }
inline bool isGainPath(const std::string& path) { return hasPathSuffix(path, "/gain"); }

inline bool isNoteControlPath(const std::string& path)
{
    return isGatePath(path) || isFreqPath(path) || isGainPath(path);
}
