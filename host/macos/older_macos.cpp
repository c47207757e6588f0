// The Intel plug-in runs on macOS 10.13, but the C++ runtime linked into it
// is built for macOS 11.0 and calls aligned_alloc (from macOS 10.15 on) for
// over-aligned new. Defined here, hidden, those calls bind inside the plug-in
// instead of to a libSystem function the loader of an older macOS lacks.
// Linked into the plug-ins for a macOS before 10.15 only.
#include <stdlib.h>

extern "C" __attribute__((visibility("hidden"))) void* aligned_alloc(size_t alignment, size_t size)
{
    // posix_memalign takes no alignment below a pointer's size.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* block = nullptr;
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}
