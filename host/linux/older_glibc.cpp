// The plug-in carries its own C++ runtime (libstdc++ and libgcc are linked in)
// so that it needs no particular libstdc++ on the user's machine. That runtime
// was built against this machine's glibc and reaches a few glibc functions
// newer than the oldest glibc the plug-in supports (2.31, Ubuntu 20.04). The
// link routes them here (--wrap), where each is bound to its older version or
// done with older functions. Linked into the Linux plug-in only.
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>

#if defined(__x86_64__)
#define ZELVO_GLIBC_BASE "GLIBC_2.2.5"
#define ZELVO_STAT_VERSION 1
#elif defined(__aarch64__)
#define ZELVO_GLIBC_BASE "GLIBC_2.17"
#define ZELVO_STAT_VERSION 0
#else
#error "no older glibc versions known for this CPU"
#endif

extern "C" {

// The versions every glibc of this CPU has had (before 2.34 they live in
// libpthread.so.0, which the plug-in therefore lists as needed).
int zelvo_pthread_once(pthread_once_t* once, void (*routine)());
int zelvo_pthread_key_create(pthread_key_t* key, void (*destructor)(void*));
int zelvo_fxstat64(int version, int descriptor, struct stat64* status);
__asm__(".symver zelvo_pthread_once, pthread_once@" ZELVO_GLIBC_BASE);
__asm__(".symver zelvo_pthread_key_create, __pthread_key_create@" ZELVO_GLIBC_BASE);
__asm__(".symver zelvo_fxstat64, __fxstat64@" ZELVO_GLIBC_BASE);

int __wrap_pthread_once(pthread_once_t* once, void (*routine)())
{
    return zelvo_pthread_once(once, routine);
}

int __wrap___pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
{
    return zelvo_pthread_key_create(key, destructor);
}

// fstat64 and fstat became functions of their own in 2.33; before, they were
// __fxstat64 (on 64-bit CPUs the two records are one layout).
int __wrap_fstat64(int descriptor, struct stat64* status)
{
    return zelvo_fxstat64(ZELVO_STAT_VERSION, descriptor, status);
}

static_assert(sizeof(struct stat) == sizeof(struct stat64), "fstat and fstat64 fill one record");

int __wrap_fstat(int descriptor, struct stat* status)
{
    return zelvo_fxstat64(ZELVO_STAT_VERSION, descriptor, reinterpret_cast<struct stat64*>(status));
}

// glibc 2.32's "no other thread yet" flag. Without it the runtime must assume
// other threads, and takes the atomic paths.
char __wrap___libc_single_threaded = 0;

// Reached only through std::random_device, which the plug-in never makes; it
// comes along with the runtime's string code. Like glibc's own, it gives up
// when the kernel has no entropy to give.
uint32_t __wrap_arc4random()
{
    uint32_t value;
    if (getentropy(&value, sizeof value) != 0) std::abort();
    return value;
}

// The unwinder asks glibc 2.35's _dl_find_object for the exception tables of
// the code a throw passes through; the same answer comes from walking the
// loaded objects, as unwinders did before. Only a throw gets here, never the
// audio path.
struct FindRequest {
    uintptr_t address;
    dl_find_object* result;
    bool found;
};

static int findObject(dl_phdr_info* object, size_t, void* data)
{
    FindRequest& request = *static_cast<FindRequest*>(data);
    uintptr_t start = UINTPTR_MAX;
    uintptr_t end = 0;
    bool holdsAddress = false;
    void* exceptionTables = nullptr;
    for (ElfW(Half) i = 0; i < object->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        const uintptr_t first = object->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            if (request.address >= first && request.address - first < segment.p_memsz) holdsAddress = true;
            if (first < start) start = first;
            if (first + segment.p_memsz > end) end = first + segment.p_memsz;
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            exceptionTables = reinterpret_cast<void*>(first);
        }
    }
    if (!holdsAddress) return 0;
    *request.result = dl_find_object{};
    request.result->dlfo_map_start = reinterpret_cast<void*>(start);
    request.result->dlfo_map_end = reinterpret_cast<void*>(end);
    request.result->dlfo_eh_frame = exceptionTables;
    request.found = true;
    return 1;
}

int __wrap__dl_find_object(void* address, dl_find_object* result)
{
    FindRequest request{reinterpret_cast<uintptr_t>(address), result, false};
    dl_iterate_phdr(findObject, &request);
    return request.found ? 0 : -1;
}

}  // extern "C"

namespace {

// The runtime's thread-local state (the exception being thrown, among others)
// is made on its first use in each thread, and glibc ends the process when it
// cannot get the memory for it then, as in a bad_alloc thrown because memory
// ran out. It is made at load for the loading thread, while memory is there;
// Zelvo_contextNew does the same for the thread that creates a context.
__attribute__((constructor)) void makeThreadState()
{
    volatile int throwing = std::uncaught_exceptions();  // a pure call, kept by the volatile
    (void)throwing;
}

}  // namespace
