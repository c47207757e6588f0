// The older-macOS allocation shim, whose plug-in cannot run here: its own
// source built on this system under another name, so that the C library's
// aligned_alloc stays what the rest of the program calls.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_ADDRESS_SANITIZER 1
#endif
#endif

#define aligned_alloc zelvo_older_macos_aligned_alloc
#include "host/macos/older_macos.cpp"
#undef aligned_alloc

namespace {

struct Request {
    size_t alignment;
    size_t size;
};

class OlderMacosAlignedAlloc : public testing::TestWithParam<Request> {};

// Alignments below a pointer's size are raised to it (posix_memalign refuses
// them), so every block is aligned to at least that.
TEST_P(OlderMacosAlignedAlloc, gives_a_block_aligned_as_asked_and_at_least_to_a_pointer)
{
    const Request request = GetParam();
    void* block = zelvo_older_macos_aligned_alloc(request.alignment, request.size);
    ASSERT_NE(block, nullptr);
    const size_t alignment = request.alignment < sizeof(void*) ? sizeof(void*) : request.alignment;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
    std::memset(block, 0xA5, request.size);
    free(block);
}

INSTANTIATE_TEST_SUITE_P(Alignments, OlderMacosAlignedAlloc,
                         testing::Values(Request{1, 3}, Request{2, 16}, Request{4, 4}, Request{8, 24},
                                         Request{16, 48}, Request{64, 64}, Request{128, 1000},
                                         Request{4096, 4096}));

// As aligned_alloc does on macOS: no block, rather than a wrong one.
TEST(OlderMacosAlignedAllocRefusal, an_alignment_that_is_no_power_of_two_or_a_size_beyond_memory_gives_no_block)
{
#ifdef ZELVO_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer's posix_memalign ends the process on such a request instead of refusing it";
#endif
    EXPECT_EQ(zelvo_older_macos_aligned_alloc(24, 48), nullptr);
    EXPECT_EQ(zelvo_older_macos_aligned_alloc(48, 96), nullptr);
    EXPECT_EQ(zelvo_older_macos_aligned_alloc(64, SIZE_MAX - 63), nullptr);
}

}  // namespace
