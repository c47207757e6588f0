/*
 * Checks number conversion in both directions: numbers to text in the form of "%g", and text to
 * int or double by the rules of atoi and strtod, with the narrowing of double to float at the end.
 * Formatting is compared with written-out texts, with snprintf and with std::to_chars. Reading is
 * compared with written-out values only, so the platform's own C library has no say in what is
 * right. The tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "json/c_numbers.h"

namespace {

// Six significant digits hide the error of a float: 0.1f is about 0.10000000149 and still gives
// "0.1". A seventh digit is lost, so 1234567 becomes "1.23457e+06".
TEST(NumberTexts, FloatsAreWrittenAsPercentG)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"},         {-96.0f, "-96"}, {24000.0f, "24000"}, {1234567.0f, "1.23457e+06"},
        {1e-07f, "1e-07"},     {0.0f, "0"},     {-0.0f, "-0"},       {1000.0f, "1000"},
        {123456.7f, "123457"}, {0.5f, "0.5"},   {1e-05f, "1e-05"},   {-24.0f, "-24"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.text;
}

TEST(NumberTexts, FormattingAgreesWithTheCLibraryAcrossMagnitudes)
{
    // The tests run in the "C" locale, where printf is the reference.
    for (int exponent = -12; exponent <= 12; ++exponent) {
        // 9.999995 and 999999.5 lie where rounding to six digits can carry into a new leading
        // digit and so change the exponent.
        for (const double mantissa : {1.0, -1.0, 1.5, 9.999995, 3.14159265, 999999.5, 0.1234567}) {
            // Going through float gives doubles that carry a float's rounding error, as the value
            // of a float control does.
            const double value = static_cast<double>(static_cast<float>(mantissa * std::pow(10.0, exponent)));
            char reference[64];
            std::snprintf(reference, sizeof reference, "%g", value);
            EXPECT_EQ(formatNumber(value), reference) << value;
        }
    }
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), "inf");
}

TEST(NumberTexts, EdgeValuesAreWrittenAsPercentG)
{
    struct Case {
        double value;
        const char* text;
    };
    // The form depends on the exponent after rounding to six digits: fixed from -4 to 5,
    // scientific outside. So 999999 stays fixed, while 999999.5 rounds up to 1e+06, and 0.0001 is
    // the last power of ten written without an exponent. The sign of a NaN is kept too.
    const Case cases[] = {
        // Not numbers, and the ends of both ranges.
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {FLT_MAX, "3.40282e+38"},
        {-FLT_MAX, "-3.40282e+38"},
        {FLT_MIN, "1.17549e-38"},
        {FLT_TRUE_MIN, "1.4013e-45"},
        {DBL_MAX, "1.79769e+308"},
        {DBL_MIN, "2.22507e-308"},
        {DBL_TRUE_MIN, "4.94066e-324"},
        {3 * DBL_TRUE_MIN, "1.4822e-323"},
        {1e100, "1e+100"},
        // An exact half in the seventh digit rounds to the even sixth.
        {1234565.0, "1.23456e+06"},
        {1234575.0, "1.23458e+06"},
        {12345650.0, "1.23456e+07"},
        {9999995.0, "1e+07"},
        {999999.5, "1e+06"},
        // Just below a half is no half: the double nearest 1.0000005 is below it.
        {1.0000005, "1"},
        {0.30000000000000004, "0.3"},
        // Where the fixed form ends on either side.
        {999999.0, "999999"},
        {100000.0, "100000"},
        {0.0001, "0.0001"},
        {0.000123456, "0.000123456"},
        {0.0000123456, "1.23456e-05"},
        {1e15, "1e+15"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.text;
}

// The C++ library's "%g" (std::to_chars with six significant digits), which
// keeps the "C" locale's conventions on every platform, is the reference.
std::string referenceText(double value)
{
    char text[64];
    // The longest results, such as "-1.79769e+308", take 13 characters, so the buffer cannot run
    // out.
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the end of the text has to come from its result.
    return std::string(text, result.ptr);
}

TEST(NumberTexts, FormattingAgreesWithTheReferenceOverEveryMagnitudeOfDoubleAndFloat)
{
    // A fixed pseudo-random walk over bit patterns: every exponent of both
    // types is reached many times, with mantissas of every shape.
    uint64_t state = 0x9e3779b97f4a7c15u;
    // A xorshift generator. Its state must not start at zero, because it would then stay zero for
    // good. The fixed start makes each run test the same values.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = next();
        double asDouble;
        // Copying the bytes turns the bit pattern into a double without breaking the aliasing
        // rules.
        std::memcpy(&asDouble, &bits, sizeof asDouble);
        // The upper half of the same 64 bits serves as the float, so each step tests one value of
        // either type.
        const uint32_t floatBits = static_cast<uint32_t>(bits >> 32);
        float asFloat;
        std::memcpy(&asFloat, &floatBits, sizeof asFloat);
        // NaNs are left out because libraries may spell them differently. Infinities are still
        // compared.
        if (!std::isnan(asDouble)) {
            // An assertion, so the first mismatch ends the test and does not print up to 200000
            // failures. The bits shown are enough to rebuild the value.
            ASSERT_EQ(formatNumber(asDouble), referenceText(asDouble)) << bits;
        }
        if (!std::isnan(asFloat)) {
            ASSERT_EQ(formatNumber(asFloat), referenceText(asFloat)) << floatBits;
        }
    }
}

TEST(NumberTexts, IntegersAreReadAsAtoiWithOverflowClamped)
{
    struct Case {
        const char* text;
        int value;
    };
    // Reading skips leading blanks, takes one sign and stops at the first byte that is no digit,
    // so "1.9" gives 1. 2147483648 is one more than INT_MAX and is clamped, a case that atoi
    // itself leaves undefined.
    const Case cases[] = {
        {"6", 6},
        {" \t\n42abc", 42},
        {"+7", 7},
        {"-3", -3},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
        {"1.9", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(readInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTexts, DoublesAreReadAsStrtodInTheCLocale)
{
    struct Case {
        const char* text;
        double value;
    };
    // "1,5" gives 1 because the decimal separator is a point whatever the user's locale; a locale
    // with a decimal comma would read 1.5.
    const Case cases[] = {
        {"0.1", 0.1}, {"  -2.5x", -2.5}, {"1,5", 1.0}, {"", 0.0},    {"abc", 0.0},
        {"1e3", 1000.0}, {"0x10", 16.0}, {"-96", -96.0}, {"1e-07", 1e-07},
    };
    for (const Case& c : cases) EXPECT_EQ(readDouble(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(readDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(readDouble("-1e999"), -std::numeric_limits<double>::infinity());
}

TEST(NumberTexts, EveryPlatformReadsHexNumbersSignsAndRangeLimitsAsStrtodInTheCLocale)
{
    // The expected values are written out rather than taken from the C
    // library, so every platform is held to the same results.
    struct Case {
        const char* text;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Where an exponent or prefix is incomplete, the longest valid start counts: "0x" reads as the
    // 0 alone, "1e+" as 1 and "0x3p+-8" as 3. At the low end, 0x1.8p-1075 is three quarters of the
    // smallest double and rounds up to it. At the high end, the last digit decides between DBL_MAX
    // and infinity.
    const Case cases[] = {
        {"0x1.8p1", 3.0},
        {"0X1P-2", 0.25},
        {"-0x10", -16.0},
        {"0x.8", 0.5},
        {"0x", 0.0},
        {"0xg", 0.0},
        {"0x1p", 1.0},
        {"0x3p+-8", 3.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"+.5e1", 5.0},
        {"\v\f7", 7.0},
        {"+-1", 0.0},
        {"--1", 0.0},
        {"- 1", 0.0},
        {".", 0.0},
        {"4.9e-324", 0x1p-1074},
        {"0x1.8p-1075", 0x1p-1074},
        {"1.5e-310", 0x0.01b9cd1295941p-1022},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"1.7976931348623157e308", DBL_MAX},
        {"1.7976931348623159e308", inf},
        {"0.1000000000000000055511151231257827", 0.1},
        {"1e-400", 0.0},
        {"1e99999999999999999999", inf},
        {"-0x1p99999999999", -inf},
        {"infinity", inf},
        {"-INF", -inf},
        {"0e99999", 0.0},
    };
    for (const Case& c : cases) {
        const double read = readDouble(c.text);
        EXPECT_EQ(read, c.value) << '"' << c.text << '"';
        // Needed because 0.0 == -0.0 is true. "--1" is no number and must give a zero without a
        // minus sign.
        EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::signbit(readDouble("-1e-400"))) << "an underflow keeps its sign";
    EXPECT_TRUE(std::isnan(readDouble("nan")));
    EXPECT_TRUE(std::isnan(readDouble("-NaN")));
    // The 1 stands at the 401st decimal place, so the value is 1e-401 times 1e401. Neither factor
    // fits in a double, so the place of the digit and the exponent must be combined before any
    // conversion.
    EXPECT_EQ(readDouble("0." + std::string(400, '0') + "1e401"), 1.0) << "long runs of digits are read whole";
}

TEST(NumberTexts, NarrowingToFloatRoundsAndTurnsOverflowIntoInfinity)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(toFloat(0.1), 0.1f);
    EXPECT_EQ(toFloat(FLT_MAX), FLT_MAX);
    // Below half an ulp above the largest float it still rounds down to it.
    EXPECT_EQ(toFloat(0x1.fffffefp127), FLT_MAX);
    // Exactly halfway between FLT_MAX and 2 to the power 128. Ties go to the even neighbour, and
    // as the last bit of FLT_MAX is 1, this one goes up and overflows.
    EXPECT_EQ(toFloat(0x1.ffffffp127), inf);
    EXPECT_EQ(toFloat(1e300), inf);
    EXPECT_EQ(toFloat(-1e300), -inf);
    EXPECT_EQ(toFloat(static_cast<double>(inf)), inf);
    EXPECT_TRUE(std::isnan(toFloat(std::nan(""))));
}

}  // namespace
