#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// Bit patterns of single-precision samples, for comparisons that must tell
// -0 from +0 and one NaN from another.
inline uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Index of the first of `count` samples whose bit pattern differs, or -1 when
// all are identical.
inline long firstDifferingSample(const float* actual, const float* expected, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        if (floatBits(actual[i]) != floatBits(expected[i])) return static_cast<long>(i);
    }
    return -1;
}

// One differing sample, described for a failure message.
inline std::string describeDifference(const std::string& where, float actual, float expected)
{
    std::ostringstream out;
    out.precision(9);
    out << where << ": got " << actual << ", expected " << expected;
    return out.str();
}

// The first sample whose bit pattern differs, described; empty when the
// buffers are identical.
inline std::string firstDifference(const std::vector<float>& actual, const std::vector<float>& expected)
{
    if (actual.size() != expected.size()) return "sizes differ";
    const long at = firstDifferingSample(actual.data(), expected.data(), actual.size());
    if (at < 0) return {};
    return describeDifference("sample " + std::to_string(at), actual[at], expected[at]);
}
