// The Linux plug-in's bindings to older glibc versions, called directly: each
// gives what glibc's own function of today gives.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
// Holds four __wrap_ functions against known results and against the running C library's answers.
// They are called by their full names, so wrapped and plain calls can sit side by side in one
// process and be asked about the same descriptor or address. The last two tests look up code
// addresses, and the second of them takes its boundary from glibc's own answer.
int __wrap_pthread_once(pthread_once_t* once, void (*routine)());
int __wrap_fstat64(int descriptor, struct stat64* status);
int __wrap_fstat(int descriptor, struct stat* status);
int __wrap__dl_find_object(void* address, dl_find_object* result);
}

namespace {

int calls = 0;
// Serves twice: as the routine whose runs are counted, and, by its address alone, as a piece of
// this program's own code for the object lookups.
void countCall()
{
    calls++;
}

TEST(OlderGlibc, pthread_once_runs_the_routine_once)
{
    // One control object is shared by all three calls, so the second and third must answer 0
    // without running the routine.
    pthread_once_t once = PTHREAD_ONCE_INIT;
    for (int i = 0; i < 3; i++) ASSERT_EQ(__wrap_pthread_once(&once, countCall), 0);
    EXPECT_EQ(calls, 1);
}

TEST(OlderGlibc, fstat64_and_fstat_describe_the_file_as_glibc_does)
{
    char path[] = "/tmp/zelvo-fstat-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // The name goes at once while the file lives on until its descriptor closes, so a failed
    // assertion further down leaves nothing behind in /tmp.
    unlink(path);
    const std::string text = "seventeen bytes!\n";
    ASSERT_EQ(write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));

    struct stat64 wrapped = {};
    struct stat64 own = {};
    ASSERT_EQ(__wrap_fstat64(descriptor, &wrapped), 0);
    ASSERT_EQ(fstat64(descriptor, &own), 0);
    // Checked against the 17 bytes written, not only against glibc, so two structures left at zero
    // could not pass.
    EXPECT_EQ(wrapped.st_size, static_cast<off64_t>(text.size()));
    EXPECT_EQ(wrapped.st_ino, own.st_ino);
    EXPECT_EQ(wrapped.st_dev, own.st_dev);
    EXPECT_EQ(wrapped.st_mode, own.st_mode);

    struct stat narrow = {};
    ASSERT_EQ(__wrap_fstat(descriptor, &narrow), 0);
    EXPECT_EQ(narrow.st_size, static_cast<off_t>(text.size()));
    EXPECT_EQ(narrow.st_ino, own.st_ino);
    EXPECT_EQ(narrow.st_mode, own.st_mode);
    close(descriptor);
}

// The unwinder's question, for code of this program and of the C library.
TEST(OlderGlibc, dl_find_object_finds_the_object_and_exception_tables_glibc_finds)
{
    void* const addresses[] = {reinterpret_cast<void*>(&countCall), reinterpret_cast<void*>(&std::abort)};
    for (void* address : addresses) {
        dl_find_object wrapped = {};
        dl_find_object own = {};
        ASSERT_EQ(__wrap__dl_find_object(address, &wrapped), 0);
        ASSERT_EQ(_dl_find_object(address, &own), 0);
        EXPECT_EQ(wrapped.dlfo_map_start, own.dlfo_map_start);
        EXPECT_EQ(wrapped.dlfo_map_end, own.dlfo_map_end);
        EXPECT_EQ(wrapped.dlfo_eh_frame, own.dlfo_eh_frame);
    }
    // Address 0 lies in no loaded object, so the lookup has to report failure.
    dl_find_object nowhere = {};
    EXPECT_EQ(__wrap__dl_find_object(nullptr, &nowhere), -1);
}

// The last byte of an object is its own; the byte after it is not.
TEST(OlderGlibc, dl_find_object_ends_each_object_where_glibc_does)
{
    dl_find_object program = {};
    ASSERT_EQ(_dl_find_object(reinterpret_cast<void*>(&countCall), &program), 0);
    char* const end = static_cast<char*>(program.dlfo_map_end);
    for (char* address : {end - 1, end}) {
        dl_find_object wrapped = {};
        dl_find_object own = {};
        const int wrappedFound = __wrap__dl_find_object(address, &wrapped);
        // Another object may begin right at the end address, so the expected result is whatever
        // glibc answers there, not a fixed -1.
        ASSERT_EQ(wrappedFound, _dl_find_object(address, &own)) << static_cast<void*>(address);
        if (wrappedFound == 0) {
            EXPECT_EQ(wrapped.dlfo_map_start, own.dlfo_map_start) << static_cast<void*>(address);
        }
    }
}

}  // namespace
