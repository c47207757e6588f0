/*
 * Checks the linear, log and exp converters between an interface range of 0..1 and a processor
 * range, and the clamped linear map used to work out expected exp results. A table drives single
 * conversions in either direction through makeConverter(); later tests check properties over many
 * inputs, such as clamping, round trips and freedom from NaN. Much of the table concerns ranges
 * where plain arithmetic breaks down: equal ends, reversed ends, logs of zero or less, and
 * exponentials too large for a double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "params/clamped_linear_map.h"
#include "params/value_converters.h"

namespace {

enum class Kind { Linear, Log, Exp };

// The interface side is fixed at 0..1; low and high are the processor values at 0 and 1, and low
// may be the larger.
std::unique_ptr<ValueConverter> makeConverter(Kind kind, double low, double high)
{
    switch (kind) {
    case Kind::Log:
        return std::make_unique<LogValueConverter>(0.0, 1.0, low, high);
    case Kind::Exp:
        return std::make_unique<ExpValueConverter>(0.0, 1.0, low, high);
    default:
        return std::make_unique<LinearValueConverter>(0.0, 1.0, low, high);
    }
}

const char* kindName(Kind kind)
{
    return kind == Kind::Log ? "log" : (kind == Kind::Exp ? "exp" : "linear");
}

// Its logarithm is finite, about -708.4, so a log range can start here where zero could not.
// Halfway from here to 1 on a log scale is the square root, about 1.49e-154, as the table expects.
constexpr double kFloor = 2.2250738585072014e-308;

struct ConversionCase {
    Kind kind;
    double low, high;
    bool toProcessor;  // ui2zelvo when true, zelvo2ui otherwise
    double input;
    double expected;
};

// Relative to the expected magnitude, so tiny floored values are compared on
// their own scale.
void expectClose(double actual, double expected, const std::string& what)
{
    // A nonzero expected value allows an error of 1e-12 of itself, so 200 allows 2e-10. An
    // expected zero has no scale of its own and gets 1e-12 outright. Using that fixed amount
    // throughout would accept 0 in place of kFloor.
    double tolerance = 1e-12 * std::fmax(std::fabs(expected), expected == 0.0 ? 1.0 : 0.0);
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

// Halfway along 20..2000 is the mean, 1010, for linear but the geometric mean, sqrt(20 * 2000) =
// 200, for log. Exp averages the exponentials: over 0..1 it gives ln((1 + e) / 2), about 0.62.
const ConversionCase kConversions[] = {
    // Worked values.
    {Kind::Linear, 20, 2000, true, 0.5, 1010},
    {Kind::Linear, 20, 2000, false, 1010, 0.5},
    {Kind::Linear, 20, 2000, true, 1.5, 2000},
    {Kind::Linear, 20, 2000, false, -5, 0},
    {Kind::Log, 20, 2000, true, 0.5, 200},
    {Kind::Log, 20, 2000, false, 200, 0.5},
    {Kind::Exp, 0, 1, true, 0.5, 0.62011450695827752},
    // Degenerate range: midpoint of the interface side, the one value otherwise.
    {Kind::Linear, 5, 5, false, -1e9, 0.5},
    {Kind::Linear, 5, 5, false, 5, 0.5},
    {Kind::Linear, 5, 5, false, 1e9, 0.5},
    {Kind::Linear, 5, 5, true, -2, 5},
    {Kind::Linear, 5, 5, true, 0.3, 5},
    {Kind::Linear, 5, 5, true, 9, 5},
    // Reversed range: the ends swap, the clamp uses the ordered bounds.
    {Kind::Linear, 10, 0, true, 0, 10},
    {Kind::Linear, 10, 0, true, 1, 0},
    {Kind::Linear, 10, 0, true, 0.25, 7.5},
    {Kind::Linear, 10, 0, false, 2.5, 0.75},
    {Kind::Linear, 10, 0, false, 20, 0},
    {Kind::Linear, 10, 0, false, -5, 1},
    // Log floor: a low end at or below zero becomes the smallest normal double.
    {Kind::Log, 0, 1, true, 0, kFloor},
    {Kind::Log, 0, 1, true, 0.5, 1.4916681462400413e-154},
    {Kind::Log, 0, 1, true, 1, 1},
    {Kind::Log, 0, 1, false, 0, 0},
    {Kind::Log, 0, 1, false, -3, 0},
    {Kind::Log, -5, 1, true, 0, kFloor},
    {Kind::Log, -5, 1, false, -5, 0},
    // Both ends at or below the floor: degenerate after flooring.
    {Kind::Log, -1, 0, false, -7, 0.5},
    {Kind::Log, -1, 0, false, 0, 0.5},
    {Kind::Log, -1, 0, false, 3, 0.5},
    {Kind::Log, -1, kFloor, false, 1, 0.5},
    // Exp ends beyond the double range: the converter works relative to the
    // larger end and keeps its answers between the ends.
    {Kind::Exp, 0, 800, true, 0, 0},
    {Kind::Exp, 0, 800, true, 1, 800},
    {Kind::Exp, 0, 800, true, 0.5, 799.3068528194401},  // 800 + ln(1/2)
    {Kind::Exp, 0, 800, false, 800, 1},
    {Kind::Exp, 0, 800, false, 799.3068528194401, 0.5},
    {Kind::Exp, 0, 800, false, 0, 0},
    {Kind::Exp, 0, 800, false, 1e300, 1},
    {Kind::Exp, 800, 0, true, 0, 800},
    {Kind::Exp, 800, 0, true, 1, 0},
    {Kind::Exp, 700, 710, true, 0, 700},
    {Kind::Exp, 700, 710, true, 0.5, 709.3068982183394},  // 710 + ln((1 + e^-10) / 2)
    {Kind::Exp, 700, 710, false, 710, 1},
};

TEST(ValueConverters, ConvertWorkedDegenerateReversedFlooredAndBeyondExpRanges)
{
    for (const ConversionCase& c : kConversions) {
        std::unique_ptr<ValueConverter> converter = makeConverter(c.kind, c.low, c.high);
        double actual = c.toProcessor ? converter->ui2zelvo(c.input) : converter->zelvo2ui(c.input);
        expectClose(actual, c.expected,
                    std::string(kindName(c.kind)) + " " + std::to_string(c.low) + ".." + std::to_string(c.high) +
                        (c.toProcessor ? " ui2zelvo(" : " zelvo2ui(") + std::to_string(c.input) + ")");
    }
}

TEST(ValueConverters, InterfaceValuesOutsideZeroToOneClampForEveryKind)
{
    for (Kind kind : {Kind::Linear, Kind::Log, Kind::Exp}) {
        // Both ends are positive, so the same range suits the log converter without its floor
        // coming into play.
        std::unique_ptr<ValueConverter> converter = makeConverter(kind, 0.5, 4.0);
        // Exact equality holds because the input is clamped before the conversion. The ends below
        // get a tolerance, as going through log and exp may round them.
        EXPECT_EQ(converter->ui2zelvo(-3), converter->ui2zelvo(0)) << kindName(kind);
        EXPECT_EQ(converter->ui2zelvo(7), converter->ui2zelvo(1)) << kindName(kind);
        expectClose(converter->ui2zelvo(0), 0.5, kindName(kind));
        expectClose(converter->ui2zelvo(1), 4.0, kindName(kind));
    }
}

TEST(ValueConverters, LinearAndLogConvertersInvertEachOtherOverTheInterfaceRange)
{
    struct Range {
        Kind kind;
        double low, high;
    };
    // The list includes falling ranges, 1 to -1 and 2000 to 20, so the inverse is checked in both
    // directions of travel.
    const Range ranges[] = {{Kind::Linear, 20, 2000}, {Kind::Linear, -96, 0}, {Kind::Linear, 1, -1},
                            {Kind::Log, 20, 24000},   {Kind::Log, 0.001, 1},  {Kind::Log, 2000, 20}};
    for (const Range& range : ranges) {
        std::unique_ptr<ValueConverter> converter = makeConverter(range.kind, range.low, range.high);
        for (int i = 0; i <= 20; ++i) {
            // Dividing a whole number makes the last step exactly 1; adding 0.05 repeatedly would
            // build up rounding error.
            double r = i / 20.0;
            EXPECT_NEAR(converter->zelvo2ui(converter->ui2zelvo(r)), r, 1e-12)
                << kindName(range.kind) << " " << range.low << ".." << range.high << " at " << r;
        }
    }
}

TEST(ValueConverters, ExpConverterNeverAnswersNaNForAFiniteInputWhateverItsEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double largest = std::numeric_limits<double>::max();
    // exp overflows a double just above 709.78, so 709.7..709.9 has one end on each side of that
    // limit. For -1000..-900 both exponentials underflow to zero, and the span of -1e308..1e308 is
    // itself too large for a double. Infinite ends can turn a subtraction into infinity minus
    // infinity, which is NaN.
    const double ends[][2] = {{0, 800},      {800, 0},        {700, 710},   {709.7, 709.9}, {-1e308, 1e308},
                              {0, inf},      {-inf, inf},     {inf, -inf},  {-800, 800},    {1e308, 1e308},
                              {-inf, 0},     {-1000, -900},   {0, 1},       {-5, 700}};
    const double inputs[] = {-largest, -1e6, -800, -1, 0, 0.25, 0.5, 1, 2, 709.5, 800, 1e6, largest};
    for (const auto& end : ends) {
        ExpValueConverter converter(0.0, 1.0, end[0], end[1]);
        for (double x : inputs) {
            const std::string what = std::to_string(end[0]) + ".." + std::to_string(end[1]) + " at " +
                                     std::to_string(x);
            // The processor value is checked for NaN alone, because a range with an infinite end
            // may properly give an infinite answer. The ratio must also stay within 0..1.
            const double value = converter.ui2zelvo(x);
            const double ratio = converter.zelvo2ui(x);
            EXPECT_FALSE(std::isnan(value)) << "ui2zelvo " << what;
            EXPECT_FALSE(std::isnan(ratio)) << "zelvo2ui " << what;
            EXPECT_GE(ratio, 0.0) << what;
            EXPECT_LE(ratio, 1.0) << what;
        }
    }
}

TEST(ValueConverters, ExpConverterKeepsItsArithmeticWhereExpOfBothEndsIsFinite)
{
    // Here exp of each end is finite, so results must equal the direct formula bit for bit.
    // exp(-1000) underflows to 0, which still counts as finite, and exp(709) is just within range.
    const double ends[][2] = {{0, 1}, {-5, 700}, {709, -3}, {-1000, 2}};
    for (const auto& end : ends) {
        ExpValueConverter converter(0.0, 1.0, end[0], end[1]);
        // The expected route is to interpolate between the exponentials of the ends and take the
        // log; the reverse takes exp of the input first.
        const ClampedLinearMap toProcessor(0.0, 1.0, std::exp(end[0]), std::exp(end[1]));
        const ClampedLinearMap toInterface(std::exp(end[0]), std::exp(end[1]), 0.0, 1.0);
        for (double x : {-1.0, 0.0, 0.3, 0.5, 1.0, 4.0}) {
            EXPECT_EQ(converter.ui2zelvo(x), std::log(toProcessor(x))) << end[0] << ".." << end[1] << " at " << x;
            EXPECT_EQ(converter.zelvo2ui(x), toInterface(std::exp(x))) << end[0] << ".." << end[1] << " at " << x;
        }
    }
}

TEST(ValueConverters, LogConverterGivesEqualRatiosForEqualInterfaceSteps)
{
    LogValueConverter converter(0.0, 1.0, 20.0, 2000.0);
    // Quarters are exact in binary, so the loop runs for 0, 0.25 and 0.5 without drift. The whole
    // range is a factor of 100, so each quarter multiplies by the fourth root of 100, which is
    // sqrt(10): 20, 63.2, 200, 632.
    for (double r = 0.0; r < 0.75; r += 0.25) {
        EXPECT_NEAR(converter.ui2zelvo(r + 0.25) / converter.ui2zelvo(r), std::sqrt(10.0), 1e-12) << r;
    }
}

TEST(ClampedLinearMapTest, UnorderedEndsGiveTheMidpointOfTheOutputs)
{
    double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN end compares as neither below nor above the other, so it must be treated like equal
    // ends. The answers are the output midpoints, (0 + 10) / 2 = 5 and (-4 + 10) / 2 = 3, whatever
    // the input.
    ClampedLinearMap fromNan(nan, 1.0, 0.0, 10.0);
    ClampedLinearMap equalEnds(3.0, 3.0, -4.0, 10.0);
    for (double x : {-100.0, 0.0, 1.0, 3.0, 100.0}) {
        EXPECT_EQ(fromNan(x), 5.0) << x;
        EXPECT_EQ(equalEnds(x), 3.0) << x;
    }
}

}  // namespace
