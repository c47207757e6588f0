/*
 * Runs nm or readelf on the library and picks names out of the printed text. outputLines splits a
 * program's output into lines; the queries scan those lines for fixed markers or take the last
 * word of each. Nothing is kept between calls. Queries that return a set sort the names and merge
 * repeats, while those that return a vector keep the tool's order and its repeats.
 */
#ifndef _WIN32
// What an ELF library declares to the loader, as nm and readelf list it.
#include "library_symbols.h"

#include <sstream>
#include <utility>
#include <vector>

#include "support/program_output.h"

namespace {

// The lines a program prints.
std::vector<std::string> outputLines(std::vector<std::string> arguments)
{
    std::istringstream text(programOutput(std::move(arguments)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::set<std::string> exportedNames(const std::string& library)
{
    std::set<std::string> names;
    for (const std::string& line : outputLines({"nm", "-D", "--defined-only", library})) {
        // The name is the last column: "0000000000001139 T Zelvo_process" yields "Zelvo_process".
        const size_t space = line.find_last_of(' ');
        if (!line.empty()) names.insert(space == std::string::npos ? line : line.substr(space + 1));
    }
    return names;
}

std::vector<std::string> neededVersions(const std::string& library)
{
    std::vector<std::string> needed;
    std::string file;
    bool inNeeds = false;
    for (const std::string& line : outputLines({"readelf", "-W", "-V", library})) {
        // Each section heading switches the flag again, so names listed under version definitions
        // are not taken for needs.
        if (line.find(" section '") != std::string::npos) inNeeds = line.find("Version needs") != std::string::npos;
        if (!inNeeds) continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            // One File: entry covers the Name: entries after it, so file keeps its value across
            // lines until the next File:.
            if (word == "File:") words >> file;
            if (word == "Name:" && words >> word) needed.push_back(file + " " + word);
        }
    }
    return needed;
}

std::vector<std::string> neededLibraries(const std::string& library)
{
    std::vector<std::string> names;
    for (const std::string& line : outputLines({"readelf", "-W", "-d", library})) {
        const size_t open = line.find("Shared library: [");
        // 17 is the length of "Shared library: [", so the text between the brackets remains.
        if (open != std::string::npos) names.push_back(line.substr(open + 17, line.find(']', open) - open - 17));
    }
    return names;
}

std::set<std::string> dynamicFlags(const std::string& library)
{
    std::set<std::string> flags;
    for (const std::string& line : outputLines({"readelf", "-W", "-d", library})) {
        const bool flagEntry = line.find("(FLAGS)") != std::string::npos || line.find("(FLAGS_1)") != std::string::npos;
        if (!flagEntry) continue;
        std::istringstream words(line.substr(line.find(')') + 1));
        std::string word;
        while (words >> word) {
            // FLAGS_1 lines put "Flags:" before their words; it is a label, not a flag.
            if (word != "Flags:") flags.insert(word);
        }
    }
    return flags;
}

std::set<std::string> importedNames(const std::string& library)
{
    std::set<std::string> names;
    for (const std::string& line : outputLines({"nm", "-D", "--undefined-only", "--with-symbol-versions", library})) {
        const size_t space = line.find_last_of(' ');
        if (!line.empty()) names.insert(space == std::string::npos ? line : line.substr(space + 1));
    }
    return names;
}

#endif
