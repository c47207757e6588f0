// The plug-in exports its C entry points and nothing else of its own.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "plugin_fixture.h"

extern char** environ;

namespace {

// Every symbol the plug-in defines for its host: the fifteen entry points of
// the public header and the table generator pair.
const std::set<std::string> kExportedSymbols = {
    "Zelvo_contextNew",        "Zelvo_contextInit",       "Zelvo_process",
    "Zelvo_delete",            "Zelvo_getSampleRate",     "Zelvo_getNumInputChannels",
    "Zelvo_getNumOutputChannels",                         "Zelvo_setParameterValue",
    "Zelvo_getParameterValue", "Zelvo_getParamMin",       "Zelvo_getParamMax",
    "Zelvo_keyOn",             "Zelvo_keyOff",            "Zelvo_ctrlChange",
    "Zelvo_allNotesOff",       "newmydspSIG0",            "deletemydspSIG0",
};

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

std::set<std::string> definedDynamicSymbols(const std::string& library)
{
    std::istringstream lines(runProgram({"nm", "-D", "--defined-only", library}));
    std::set<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.find_last_of(' ');
        if (!line.empty()) names.insert(space == std::string::npos ? line : line.substr(space + 1));
    }
    return names;
}

TEST(ExportedSymbols, the_library_defines_exactly_its_c_entry_points_and_no_cpp_symbol)
{
    const std::set<std::string> symbols = definedDynamicSymbols(ZELVO_PLUGIN_PATH);
    EXPECT_EQ(symbols, kExportedSymbols);
    for (const auto& name : symbols) EXPECT_NE(name.rfind("_Z", 0), 0u) << "C++ symbol exported: " << name;
}

TEST(ExportedSymbols, the_loader_finds_every_exported_entry_point)
{
    PluginLoader loader(ZELVO_PLUGIN_PATH);
    for (const auto& name : kExportedSymbols) {
        const auto& missing = loader.missing();
        EXPECT_EQ(std::find(missing.begin(), missing.end(), name), missing.end()) << name;
    }
}

}  // namespace
