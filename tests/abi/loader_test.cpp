// The loader hands a host every entry point a library has and null for the rest.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_loader.h"

namespace {

TEST(PluginLoader, functions_missing_from_the_library_stay_null_and_are_listed_in_header_order)
{
    PluginLoader loader(ZELVO_PARTIAL_PLUGIN_PATH);
    const ZelvoPluginApi& api = loader.api();
    // These are assertions so that the test stops here instead of calling through a null pointer
    // below.
    ASSERT_NE(api.Zelvo_getSampleRate, nullptr);
    ASSERT_NE(api.Zelvo_getNumOutputChannels, nullptr);
    // The fixed answers 1234 and 3 show that each pointer is bound to its own function and not to
    // its neighbour's.
    EXPECT_EQ(api.Zelvo_getSampleRate(nullptr), 1234);
    EXPECT_EQ(api.Zelvo_getNumOutputChannels(nullptr), 3);
    EXPECT_EQ(api.Zelvo_contextNew, nullptr);
    EXPECT_EQ(api.Zelvo_process, nullptr);
    EXPECT_EQ(api.Zelvo_keyOn, nullptr);
    EXPECT_EQ(api.deletemydspSIG0, nullptr);

    // Built from the full name list minus the two present functions, so the comparison covers
    // order as well as content.
    std::vector<std::string> expected;
    for (const std::string name : kZelvoPluginFunctionNames) {
        if (name != "Zelvo_getSampleRate" && name != "Zelvo_getNumOutputChannels") expected.push_back(name);
    }
    EXPECT_EQ(loader.missing(), expected);
}

TEST(PluginLoader, a_library_that_cannot_be_opened_is_reported_with_its_path)
{
    const std::string path = "/nonexistent/libZelvoPlugin_missing.so";
    try {
        PluginLoader loader(path);
        // Reached only if the constructor did not throw; an exception of another type escapes the
        // catch and fails the test too.
        FAIL() << "loading a missing library succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

}  // namespace
