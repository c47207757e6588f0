// The plug-in links none of the C++ runtime's stream and locale machinery:
// the facets (time, money, messages, the wide-character ones), the stream
// classes and the locale that holds them are most of a statically linked
// runtime's code, and they would run their set-up in every host that loads
// the plug-in. Those classes are found by the type names they leave in any
// binary that carries them, stripped or not, on every platform the runtime
// is linked into.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shipped_libraries.h"
#include "support/whole_file.h"

namespace {

std::string libraryBytes(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return std::string();
    std::string bytes = readWholeFile(file);
    std::fclose(file);
    return bytes;
}

// Type name fragments as the Itanium C++ ABI (GCC and Clang, on Linux,
// Windows and macOS alike) spells them, without the namespace prefix so
// that both runtimes' spellings match.
const char* const kMachinery[] = {
    "6locale5facet",      "8ios_base",    "13basic_ostreamI", "13basic_istreamI", "15basic_streambufI",
    "15basic_stringbufI", "8time_getI",   "8time_putI",       "9money_getI",      "9money_putI",
    "8messagesI",         "7collateI",    "7codecvtI",        "7num_getI",        "7num_putI",
    "8numpunctI",
};

TEST(RuntimeMachinery, each_library_carries_no_stream_or_locale_class)
{
#if !defined(_WIN32) && !defined(ZELVO_PLUGIN_OWN_RUNTIME)
    GTEST_SKIP() << "this build's plug-in uses the shared C++ runtime (sanitizer and fuzzer builds, "
                    "or ZELVO_STATIC_RUNTIME=OFF), which carries these classes outside it";
#endif
    for (const ShippedLibrary& library : kShippedLibraries) {
        const std::string bytes = libraryBytes(library.path);
        // The search sees the file: its exported names are in it.
        ASSERT_NE(bytes.find(*library.exports.begin()), std::string::npos) << "could not read " << library.path;
        for (const char* name : kMachinery) {
            EXPECT_EQ(bytes.find(name), std::string::npos) << library.path << " carries " << name;
        }
    }
}

}  // namespace
