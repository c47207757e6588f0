// A host may delete its last context from its own exit handler. When that
// handler was registered before the plug-in was loaded, it runs after the
// plug-in's static objects are destroyed; the delete must still be sound.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plugin_loader.h"
#endif

namespace {

#ifndef _WIN32

const ZelvoPluginApi* exitApi = nullptr;
ZelvoContext* exitContext = nullptr;

constexpr int kDeletedAtExit = 42;

void deleteContextAtExit()
{
    exitApi->Zelvo_delete(exitContext);
    std::_Exit(kDeletedAtExit);
}

// The child host. It loads its own copy of the plug-in, so that the copy's
// static objects come after the exit handler even where this test program
// has loaded the plug-in already; that instance stays untouched.
[[noreturn]] void runHostThatDeletesAtExit(const std::string& copy)
{
    std::atexit(deleteContextAtExit);
    auto* loader = new PluginLoader(copy);  // never closed, as at a real exit
    exitApi = &loader->api();
    exitContext = exitApi->Zelvo_contextNew(256, 4);
    if (exitContext == nullptr) std::_Exit(2);
    exitApi->Zelvo_contextInit(exitContext, 48000);
    exitApi->Zelvo_keyOn(exitContext, 0, 69, 100);
    float block[512] = {};
    exitApi->Zelvo_process(exitContext, block, block, 256, 2);
    std::exit(0);
}

TEST(ContextAtExit, a_context_deleted_from_an_exit_handler_registered_before_loading_ends_the_process_cleanly)
{
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("zelvo-exit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path copy = directory / std::filesystem::path(ZELVO_PLUGIN_PATH).filename();
    std::filesystem::copy_file(ZELVO_PLUGIN_PATH, copy, std::filesystem::copy_options::overwrite_existing);

    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) runHostThatDeletesAtExit(copy.string());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::filesystem::remove_all(directory);

    ASSERT_FALSE(WIFSIGNALED(status)) << "the host was killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kDeletedAtExit) << "the exit handler did not finish deleting the context";
}

#else

TEST(ContextAtExit, a_context_deleted_from_an_exit_handler_registered_before_loading_ends_the_process_cleanly)
{
    GTEST_SKIP() << "the child host is made with fork, which Windows lacks";
}

#endif

}  // namespace
