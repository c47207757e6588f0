// Every function the Linux plug-in imports is bound when the host loads it,
// not on first call: a first call from the audio callback would otherwise
// take the dynamic linker's lock there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library_symbols.h"
#include "shipped_libraries.h"

namespace {

#if defined(__linux__)

TEST(LoadBinding, each_library_asks_the_loader_to_bind_every_import_at_load)
{
    for (const ShippedLibrary& library : kShippedLibraries) {
        const std::set<std::string> flags = dynamicFlags(library.path);
        EXPECT_TRUE(flags.count("BIND_NOW") == 1 || flags.count("NOW") == 1)
            << library.path << ": no BIND_NOW in the dynamic section; flags: " << testing::PrintToString(flags);
    }
}

// A weak, unversioned import is one the loader may leave unresolved, and
// there is no runtime on the user's machine the plug-in could count on for it.
TEST(LoadBinding, each_library_carries_its_own_pure_virtual_call_handler)
{
#ifndef ZELVO_PLUGIN_OWN_RUNTIME
    GTEST_SKIP() << "this build's plug-in uses the shared C++ runtime (sanitizer and fuzzer builds, "
                    "or ZELVO_STATIC_RUNTIME=OFF), which defines the handler";
#endif
    for (const ShippedLibrary& library : kShippedLibraries) {
        const std::set<std::string> imports = importedNames(library.path);
        ASSERT_FALSE(imports.empty()) << library.path << ": nm lists no imports";
        for (const std::string& name : imports) {
            EXPECT_NE(name.rfind("__cxa_pure_virtual", 0), 0u) << library.path << " imports " << name;
        }
    }
}

#else

TEST(LoadBinding, each_library_asks_the_loader_to_bind_every_import_at_load)
{
    GTEST_SKIP() << "binding at load is a flag of the ELF dynamic section, checked on Linux builds only";
}

#endif

}  // namespace
