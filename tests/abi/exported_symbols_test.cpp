// The plug-in exports its C entry points and nothing else of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "library_symbols.h"
#include "plugin_fixture.h"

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

TEST(ExportedSymbols, the_library_defines_exactly_its_c_entry_points_and_no_cpp_symbol)
{
    const std::set<std::string> symbols = exportedNames(ZELVO_PLUGIN_PATH);
    EXPECT_EQ(symbols, kExportedSymbols);
    for (const auto& name : symbols) EXPECT_NE(name.rfind("_Z", 0), 0u) << "C++ symbol exported: " << name;
}

#ifdef _WIN32
TEST(ImportedLibraries, the_dll_needs_only_system_dlls_and_the_c_runtime)
{
    // The GCC, C++ and threads runtimes are linked in: a Unity project ships
    // the one DLL and nothing beside it.
    const std::set<std::string> allowed = {"kernel32.dll", "msvcrt.dll", "ntdll.dll"};
    const std::set<std::string> imported = importedLibraries(ZELVO_PLUGIN_PATH);
    EXPECT_TRUE(imported.count("kernel32.dll")) << "the import table was not read";
    for (const auto& name : imported) EXPECT_TRUE(allowed.count(name)) << "imports " << name;
}
#endif

TEST(ExportedSymbols, the_loader_finds_every_exported_entry_point)
{
    PluginLoader loader(ZELVO_PLUGIN_PATH);
    for (const auto& name : kExportedSymbols) {
        const auto& missing = loader.missing();
        EXPECT_EQ(std::find(missing.begin(), missing.end(), name), missing.end()) << name;
    }
}

}  // namespace
