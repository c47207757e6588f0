// The plug-in exports its C entry points and nothing else of its own, and on
// Linux it loads on every glibc from 2.31 (Ubuntu 20.04) on, with no shared
// C++ runtime of the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library_symbols.h"
#include "plugin_fixture.h"
#include "shipped_libraries.h"

namespace {

// Every symbol the plug-in defines for its host: the list of exported
// functions, which the next test ties to the public header.
const std::set<std::string> kExportedSymbols(std::begin(kZelvoPluginFunctionNames),
                                             std::end(kZelvoPluginFunctionNames));

// The functions the public header declares for export, in its order. A
// declaration keeps ZELVO_API, its result and its name on one line.
std::vector<std::string> declaredInHeader(std::istream& header)
{
    static const std::regex declaration(R"(^ZELVO_API [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\()");
    std::vector<std::string> names;
    std::string line;
    std::smatch match;
    while (std::getline(header, line)) {
        if (std::regex_search(line, match, declaration)) names.push_back(match[1]);
    }
    return names;
}

// A function added to the header and to the library but not to the list
// would be left out of every platform's export table, the loader and the
// binding check: this test is the one that sees it.
TEST(ExportedSymbols, the_export_list_names_every_function_of_the_public_header_in_its_order)
{
    std::ifstream header(ZELVO_PUBLIC_HEADER);
    ASSERT_TRUE(header) << "cannot read " << ZELVO_PUBLIC_HEADER;
    const std::vector<std::string> listed(std::begin(kZelvoPluginFunctionNames), std::end(kZelvoPluginFunctionNames));
    EXPECT_EQ(declaredInHeader(header), listed);
}

TEST(ExportedSymbols, each_library_defines_exactly_its_listed_functions_and_no_cpp_symbol)
{
    for (const ShippedLibrary& library : kShippedLibraries) {
        SCOPED_TRACE(library.path);
        const std::set<std::string> symbols = exportedNames(library.path);
        EXPECT_EQ(symbols, library.exports);
        for (const auto& name : symbols) EXPECT_NE(name.rfind("_Z", 0), 0u) << "C++ symbol exported: " << name;
    }
}

// Two copies of the core in one process must never interpose: the mixer
// library exports no function of the plain one.
TEST(ExportedSymbols, the_mixer_library_exports_no_plain_entry_point)
{
    for (const std::string& name : exportedNames(ZELVO_MIXER_PATH)) {
        EXPECT_NE(name.rfind("Zelvo_", 0), 0u) << name;
        EXPECT_EQ(kExportedSymbols.count(name), 0u) << name;
    }
}

#ifndef _WIN32
// "libc.so.6 GLIBC_2.14" needs nothing beyond 2.31; any other version, a
// shared C++ runtime's (GLIBCXX_, CXXABI_, GCC_) among them, is refused.
bool loadsWithGlibc231(const std::string& needed)
{
    const size_t version = needed.find(" GLIBC_");
    int major = 0;
    int minor = 0;
    char dot = 0;
    std::istringstream number(version == std::string::npos ? std::string() : needed.substr(version + 7));
    if (!(number >> major >> dot >> minor) || dot != '.') return false;
    return major < 2 || (major == 2 && minor <= 31);
}

// The library's needs, each within glibc 2.31, with no shared C++ runtime.
void expectLoadsWithGlibc231(const char* path)
{
    const std::vector<std::string> needed = neededVersions(path);
    ASSERT_FALSE(needed.empty()) << "readelf lists no needed symbol versions";
    for (const auto& version : needed) EXPECT_TRUE(loadsWithGlibc231(version)) << "needs " << version;
    const std::vector<std::string> libraries = neededLibraries(path);
    for (const auto& name : libraries) {
        EXPECT_EQ(name.find("libstdc++"), std::string::npos) << "needs " << name;
        EXPECT_EQ(name.find("libgcc_s"), std::string::npos) << "needs " << name;
    }
    // The thread functions bound to their oldest versions live in
    // libpthread.so.0 before glibc 2.34: without it they do not resolve there.
    EXPECT_NE(std::find(libraries.begin(), libraries.end(), "libpthread.so.0"), libraries.end())
        << "libpthread.so.0 is not among the needed libraries";
}

TEST(ExportedSymbols, the_glibc_floor_check_refuses_newer_and_cpp_runtime_versions)
{
    const struct {
        const char* needed;
        bool loads;
    } cases[] = {
        {"libc.so.6 GLIBC_2.2.5", true},       {"libm.so.6 GLIBC_2.29", true},
        {"libc.so.6 GLIBC_2.31", true},        {"libc.so.6 GLIBC_2.32", false},
        {"libc.so.6 GLIBC_2.34", false},       {"libc.so.6 GLIBC_PRIVATE", false},
        {"libstdc++.so.6 GLIBCXX_3.4", false}, {"libstdc++.so.6 CXXABI_1.3", false},
        {"libgcc_s.so.1 GCC_3.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(loadsWithGlibc231(c.needed), c.loads) << c.needed;
}

TEST(ExportedSymbols, each_library_loads_with_glibc_2_31_and_no_shared_cpp_runtime)
{
#ifndef ZELVO_PLUGIN_OWN_RUNTIME
    GTEST_SKIP() << "this build's plug-in uses the shared C++ runtime (sanitizer and fuzzer builds, "
                    "or ZELVO_STATIC_RUNTIME=OFF)";
#endif
    for (const ShippedLibrary& library : kShippedLibraries) {
        SCOPED_TRACE(library.path);
        expectLoadsWithGlibc231(library.path);
    }
}

#endif

#ifdef _WIN32
TEST(ImportedLibraries, the_dll_needs_only_system_dlls_and_the_c_runtime)
{
    // The GCC, C++ and threads runtimes are linked in: a Unity project ships
    // the one DLL and nothing beside it.
    const std::set<std::string> allowed = {"kernel32.dll", "msvcrt.dll", "ntdll.dll"};
    for (const ShippedLibrary& library : kShippedLibraries) {
        SCOPED_TRACE(library.path);
        const std::set<std::string> imported = importedLibraries(library.path);
        EXPECT_TRUE(imported.count("kernel32.dll")) << "the import table was not read";
        for (const auto& name : imported) EXPECT_TRUE(allowed.count(name)) << "imports " << name;
    }
}
#endif

TEST(ExportedSymbols, the_loader_finds_every_exported_entry_point_of_each_library)
{
    EXPECT_EQ(PluginLoader(ZELVO_PLUGIN_PATH).missing(), std::vector<std::string>());
    EXPECT_EQ(MixerLoader(ZELVO_MIXER_PATH).missing(), std::vector<std::string>());
}

}  // namespace
