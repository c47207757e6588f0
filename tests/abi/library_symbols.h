#pragma once

#include <set>
#include <string>

// What a built shared library declares to the system's loader, read from
// the file itself.

// The names of the functions and data it exports.
std::set<std::string> exportedNames(const std::string& library);

#ifdef _WIN32
// The DLLs it imports from, in lower case.
std::set<std::string> importedLibraries(const std::string& library);
#endif
