// The Linux plug-in binds the thread functions of the runtime it carries to
// their oldest versions. Before glibc 2.34 those live in libpthread.so.0, not
// in libc.so.6: unless the plug-in names that library, a system such as
// Ubuntu 20.04 cannot resolve them and refuses to load it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library_symbols.h"

#ifndef _WIN32
namespace {

TEST(OlderGlibc, the_plugin_names_libpthread_where_its_oldest_thread_functions_live)
{
#ifndef ZELVO_PLUGIN_OWN_RUNTIME
    GTEST_SKIP() << "this build's plug-in uses the shared C++ runtime (sanitizer and fuzzer builds, "
                    "or ZELVO_STATIC_RUNTIME=OFF), which binds nothing to older versions";
#endif
    const std::vector<std::string> names = neededLibraries(ZELVO_PLUGIN_PATH);
    ASSERT_FALSE(names.empty()) << "readelf lists no needed library";
    EXPECT_NE(std::find(names.begin(), names.end(), "libpthread.so.0"), names.end());
}

}  // namespace
#endif
