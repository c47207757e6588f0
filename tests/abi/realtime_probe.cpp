/*
 * Counts heap, lock, exception and stdio calls by defining those functions in the test binary,
 * ahead of the runtimes' own. Each replacement bumps a shared atomic counter while one global flag
 * is up, then hands the call on. start clears the counters and raises the flag; stop lowers it and
 * copies them out. Heap calls go on to glibc's __libc_ functions, or are counted by the
 * sanitizer's hooks instead; the others go through pointers that dlsym fills at load, or at the
 * first call if that comes sooner. The heap replacements also consult the allocation counter,
 * whether the flag is up or not.
 */
#ifndef _WIN32
// The probe replaces functions of the C and C++ runtimes by symbol
// interposition, which only ELF's dynamic linking offers; on Windows the
// real-time tests skip instead (realtime_safety_test.cpp).
#include "realtime_probe.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "support/allocation_counter.h"

namespace {

// Constant-initialised, so a replaced function may touch these before any constructor has run.
std::atomic<bool> counting{false};
std::atomic<size_t> allocationCount{0};
std::atomic<size_t> releaseCount{0};
std::atomic<size_t> lockCount{0};
std::atomic<size_t> throwCount{0};
std::atomic<size_t> streamWriteCount{0};

// Runs inside malloc and the lock functions, so it must not allocate or lock itself. Relaxed order
// is enough: the counters are separate tallies and publish no other data.
void note(std::atomic<size_t>& counter)
{
    if (counting.load(std::memory_order_relaxed)) counter.fetch_add(1, std::memory_order_relaxed);
}

// The next definition of a replaced function: the sanitizer's interceptor
// where there is one, else the C or C++ runtime's.
template <typename Function>
void resolve(Function& function, const char* name)
{
    // Keeps a pointer found earlier, so resolveAll can run from ready and again as a constructor
    // without repeating lookups.
    if (function != nullptr) return;
    void* symbol = dlsym(RTLD_NEXT, name);
    // Printing a reason here could re-enter a replaced function that is not resolved yet.
    if (symbol == nullptr) std::abort();
    function = reinterpret_cast<Function>(symbol);
}

// Found once, at load, so that no lookup happens inside a counted region.
struct RealFunctions {
    int (*mutexLock)(pthread_mutex_t*);
    int (*mutexTrylock)(pthread_mutex_t*);
    int (*rwlockRdlock)(pthread_rwlock_t*);
    int (*rwlockWrlock)(pthread_rwlock_t*);
    void* (*allocateException)(size_t);
    void (*throwException)(void*, std::type_info*, void (*)(void*));
    size_t (*fwrite)(const void*, size_t, size_t, FILE*);
    int (*fputs)(const char*, FILE*);
    int (*puts)(const char*);
    int (*fputc)(int, FILE*);
    int (*putc)(int, FILE*);
    int (*putchar)(int);
    int (*vfprintf)(FILE*, const char*, va_list);
    int (*fflush)(FILE*);
    int (*iterateObjects)(int (*)(dl_phdr_info*, size_t, void*), void*);
};

// Zero-initialised before any code runs, so usable from the very first call.
RealFunctions realFunctions;

RealFunctions& real()
{
    return realFunctions;
}

// Priorities up to 100 are reserved for the implementation, so 101 is the earliest open to a
// program and runs ahead of ordinary static initialisers. Calls that come sooner still are served
// by ready.
__attribute__((constructor(101))) void resolveAll()
{
    RealFunctions& f = realFunctions;
    resolve(f.mutexLock, "pthread_mutex_lock");
    resolve(f.mutexTrylock, "pthread_mutex_trylock");
    resolve(f.rwlockRdlock, "pthread_rwlock_rdlock");
    resolve(f.rwlockWrlock, "pthread_rwlock_wrlock");
    resolve(f.allocateException, "__cxa_allocate_exception");
    resolve(f.throwException, "__cxa_throw");
    resolve(f.fwrite, "fwrite");
    resolve(f.fputs, "fputs");
    resolve(f.puts, "puts");
    resolve(f.fputc, "fputc");
    resolve(f.putc, "putc");
    resolve(f.putchar, "putchar");
    resolve(f.vfprintf, "vfprintf");
    resolve(f.fflush, "fflush");
    resolve(f.iterateObjects, "dl_iterate_phdr");
}

// Takes the pointer by reference because resolveAll fills in the field itself; a copy would still
// be null after it returned.
template <typename Function>
Function ready(Function& function)
{
    if (function == nullptr) resolveAll();
    return function;
}

}  // namespace

namespace realtime_probe {

// The counters are cleared before the flag goes up, so no counted event is wiped. Regions cannot
// nest: a second start discards what the first has counted.
void start()
{
    allocationCount = 0;
    releaseCount = 0;
    lockCount = 0;
    throwCount = 0;
    streamWriteCount = 0;
    counting = true;
}

// The flag goes down first, so that whatever the caller does with the result, such as building a
// message, is not counted.
Counts stop()
{
    counting = false;
    Counts counts;
    counts.allocations = allocationCount;
    counts.releases = releaseCount;
    counts.locks = lockCount;
    counts.throws = throwCount;
    counts.streamWrites = streamWriteCount;
    return counts;
}

// Builds strings on the heap, so call it after stop or it adds to the allocations being counted.
std::string describe(const Counts& counts)
{
    return "allocations " + std::to_string(counts.allocations) + ", releases " + std::to_string(counts.releases) +
           ", locks " + std::to_string(counts.locks) + ", throws " + std::to_string(counts.throws) +
           ", buffered writes " + std::to_string(counts.streamWrites) + " (heap seen through " + allocatorWatch() +
           ")";
}

}  // namespace realtime_probe

// ---- Heap -----------------------------------------------------------------
#ifdef ZELVO_PROBE_SANITIZED_ALLOCATOR

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                                         void (*onRelease)(const volatile void*));

namespace {

// Called from within the sanitizer's allocator; allocating here would recurse.
void onAllocate(const volatile void*, size_t)
{
    note(allocationCount);
}

void onRelease(const volatile void*)
{
    note(releaseCount);
}

// Zero means the hooks were refused. The heap counters then stay at 0, and allocatorWatch's text
// is what tells that apart from a quiet region.
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAllocate, onRelease) != 0;

}  // namespace

const char* realtime_probe::allocatorWatch()
{
    return hooksInstalled ? "sanitizer allocator hooks" : "none (the sanitizer refused the hooks)";
}

#else

extern "C" {
// glibc's own entry points, linked directly: looking up the next malloc with dlsym could itself
// allocate and land back in the replacement.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

// Each request is counted here and by the allocation counter, which may also
// turn it down.
void* malloc(size_t size) noexcept
{
    // Counted before admission is asked, so a request that is turned down still shows as an
    // attempt.
    note(allocationCount);
    if (!allocation_counter::admit()) return nullptr;
    void* block = __libc_malloc(size);
    // Reported only for a block that exists, to pair with the givenBack in free.
    if (block != nullptr) allocation_counter::handedOut();
    return block;
}

void* calloc(size_t count, size_t size) noexcept
{
    note(allocationCount);
    if (!allocation_counter::admit()) return nullptr;
    void* block = __libc_calloc(count, size);
    if (block != nullptr) allocation_counter::handedOut();
    return block;
}

void* realloc(void* block, size_t size) noexcept
{
    note(allocationCount);
    // glibc frees the block for size 0, so it is reported as given back and needs no admission.
    if (block != nullptr && size == 0) {
        allocation_counter::givenBack();
        return __libc_realloc(block, 0);
    }
    if (!allocation_counter::admit()) return nullptr;  // the old block stays as it was
    void* moved = __libc_realloc(block, size);
    // Resizing leaves the number of live blocks as it was: malloc(16), realloc to 64, then free
    // makes one handedOut and one givenBack. Only growing from null adds a block.
    if (block == nullptr && moved != nullptr) allocation_counter::handedOut();
    return moved;
}

void* memalign(size_t alignment, size_t size) noexcept
{
    note(allocationCount);
    if (!allocation_counter::admit()) return nullptr;
    void* block = __libc_memalign(alignment, size);
    if (block != nullptr) allocation_counter::handedOut();
    return block;
}

// Ends in the memalign above, which does the counting and admission.
void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept
{
    // A power of two shares no bit with its predecessor: 64 & 63 is 0, while 24 & 23 is 16 and is
    // rejected. Zero fails the size check.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        // This path does not reach memalign, so the attempt is counted here.
        note(allocationCount);
        return 22;  // EINVAL
    }
    void* memory = memalign(alignment, size);
    if (memory == nullptr) return 12;  // ENOMEM
    *block = memory;
    // Failures are reported by return value, with the caller's pointer left untouched.
    return 0;
}

void free(void* block) noexcept
{
    // Freeing null releases nothing, so it counts nothing.
    if (block != nullptr) {
        note(releaseCount);
        allocation_counter::givenBack();
    }
    __libc_free(block);
}
}  // extern "C"

const char* realtime_probe::allocatorWatch()
{
    return "replaced malloc family";
}

#endif

// ---- Locks ----------------------------------------------------------------
extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept
{
    // Counts uncontended locks too: the rule is about taking a lock, not about having waited for
    // one.
    note(lockCount);
    return ready(real().mutexLock)(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept
{
    // Counted as well, though it does not wait, and whether or not it gets the mutex.
    note(lockCount);
    return ready(real().mutexTrylock)(mutex);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept
{
    note(lockCount);
    return ready(real().rwlockRdlock)(lock);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept
{
    note(lockCount);
    return ready(real().rwlockWrlock)(lock);
}

// ---- Exceptions -----------------------------------------------------------
// Every throw allocates its exception first; counted there.
void* __cxa_allocate_exception(size_t size) noexcept
{
    note(throwCount);
    return ready(real().allocateException)(size);
}

[[noreturn]] void __cxa_throw(void* thrown, std::type_info* type, void (*destroy)(void*))
{
    ready(real().throwException)(thrown, type, destroy);
    std::abort();  // the runtime's throw never returns
}

#ifdef ZELVO_PLUGIN_OWN_RUNTIME
// A plug-in that carries its own C++ runtime throws out of reach of the two
// above; its unwinder looks up the code's exception tables by walking the
// loaded objects (host/linux/older_glibc.cpp), so its throws count here.
int dl_iterate_phdr(int (*visit)(dl_phdr_info*, size_t, void*), void* data)
{
    // Tallies walks of the loaded objects, not throws, so only zero against non-zero means
    // anything.
    note(throwCount);
    return ready(real().iterateObjects)(visit, data);
}
#endif

// ---- Buffered output ------------------------------------------------------
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    note(streamWriteCount);
    return ready(real().fwrite)(data, size, count, stream);
}

int fputs(const char* text, FILE* stream)
{
    note(streamWriteCount);
    return ready(real().fputs)(text, stream);
}

int puts(const char* text)
{
    note(streamWriteCount);
    return ready(real().puts)(text);
}

int fputc(int c, FILE* stream)
{
    note(streamWriteCount);
    return ready(real().fputc)(c, stream);
}

int putc(int c, FILE* stream)
{
    note(streamWriteCount);
    return ready(real().putc)(c, stream);
}

int putchar(int c)
{
    note(streamWriteCount);
    return ready(real().putchar)(c);
}

int vfprintf(FILE* stream, const char* format, va_list arguments)
{
    // vprintf, fprintf and printf below all end here, so each of their calls is counted once.
    note(streamWriteCount);
    return ready(real().vfprintf)(stream, format, arguments);
}

int vprintf(const char* format, va_list arguments)
{
    return vfprintf(stdout, format, arguments);
}

int fprintf(FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Variable arguments cannot be passed on to another variadic function, hence the va_list and
    // the v form.
    const int written = vfprintf(stream, format, arguments);
    va_end(arguments);
    return written;
}

int printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int written = vfprintf(stdout, format, arguments);
    va_end(arguments);
    return written;
}

int fflush(FILE* stream)
{
    // A flush counts as a write because it may push buffered bytes out.
    note(streamWriteCount);
    return ready(real().fflush)(stream);
}

}  // extern "C"

#endif
