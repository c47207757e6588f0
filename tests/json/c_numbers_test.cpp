#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "json/c_numbers.h"

namespace {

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
        for (const double mantissa : {1.0, -1.0, 1.5, 9.999995, 3.14159265, 999999.5, 0.1234567}) {
            const double value = static_cast<double>(static_cast<float>(mantissa * std::pow(10.0, exponent)));
            char reference[64];
            std::snprintf(reference, sizeof reference, "%g", value);
            EXPECT_EQ(formatNumber(value), reference) << value;
        }
    }
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), "inf");
}

TEST(NumberTexts, IntegersAreReadAsAtoiWithOverflowClamped)
{
    struct Case {
        const char* text;
        int value;
    };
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
        EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::signbit(readDouble("-1e-400"))) << "an underflow keeps its sign";
    EXPECT_TRUE(std::isnan(readDouble("nan")));
    EXPECT_TRUE(std::isnan(readDouble("-NaN")));
    EXPECT_EQ(readDouble("0." + std::string(400, '0') + "1e401"), 1.0) << "long runs of digits are read whole";
}

TEST(NumberTexts, NarrowingToFloatRoundsAndTurnsOverflowIntoInfinity)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(toFloat(0.1), 0.1f);
    EXPECT_EQ(toFloat(FLT_MAX), FLT_MAX);
    // Below half an ulp above the largest float it still rounds down to it.
    EXPECT_EQ(toFloat(0x1.fffffefp127), FLT_MAX);
    EXPECT_EQ(toFloat(0x1.ffffffp127), inf);
    EXPECT_EQ(toFloat(1e300), inf);
    EXPECT_EQ(toFloat(-1e300), -inf);
    EXPECT_EQ(toFloat(static_cast<double>(inf)), inf);
    EXPECT_TRUE(std::isnan(toFloat(std::nan(""))));
}

}  // namespace
