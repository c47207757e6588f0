#ifndef _WIN32
// The dynamic symbols an ELF library defines, as nm lists them.
#include "library_symbols.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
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

}  // namespace

std::set<std::string> exportedNames(const std::string& library)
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

#endif
