#pragma once

#include <set>
#include <string>
#include <vector>

// What a built shared library declares to the system's loader, read from
// the file itself.

// The names of the functions and data it exports.
std::set<std::string> exportedNames(const std::string& library);

#ifndef _WIN32
// The symbol versions it needs from each library it loads with, as the
// dynamic loader checks them: "libc.so.6 GLIBC_2.14", ...
std::vector<std::string> neededVersions(const std::string& library);
// The libraries it names as needed.
std::vector<std::string> neededLibraries(const std::string& library);
// The words of its dynamic FLAGS and FLAGS_1 entries: "BIND_NOW", "NOW", ...
std::set<std::string> dynamicFlags(const std::string& library);
// The symbols it leaves for the loader to find elsewhere, with their version
// where they have one: "abort@GLIBC_2.2.5", "__gmon_start__", ...
std::set<std::string> importedNames(const std::string& library);
#endif

#ifdef _WIN32
// The DLLs it imports from, in lower case.
std::set<std::string> importedLibraries(const std::string& library);
#endif
