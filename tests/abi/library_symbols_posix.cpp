#ifndef _WIN32
// What an ELF library declares to the loader, as nm and readelf list it.
#include "library_symbols.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// Standard output of a program run without a shell.
std::string runProgram(std::vector<std::string> arguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char chunk[4096];
    ssize_t n;
    while (spawned == 0 && (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0) output.append(chunk, n);
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("running " + arguments[0] + " failed");
    }
    return output;
}

// The lines a program prints.
std::vector<std::string> outputLines(std::vector<std::string> arguments)
{
    std::istringstream text(runProgram(std::move(arguments)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::set<std::string> exportedNames(const std::string& library)
{
    std::set<std::string> names;
    for (const std::string& line : outputLines({"nm", "-D", "--defined-only", library})) {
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
        if (line.find(" section '") != std::string::npos) inNeeds = line.find("Version needs") != std::string::npos;
        if (!inNeeds) continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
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
