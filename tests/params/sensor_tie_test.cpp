// How a sensor text's five numbers are read: which texts are taken and the
// exact values of the ones taken. A text that reads differently would move a
// control to another axis, curve or range.
#include <gtest/gtest.h>

#include <string>

#include "params/sensor_tie.h"

namespace {

struct ReadCase {
    std::string text;
    bool accepted;
    SensorTie tie;  // compared only when accepted
};

const ReadCase kReadCases[] = {
    // Separators: any white space, any amount, before and between.
    {"0 0 -10 0 10", true, {0, 0, -10.0, 0.0, 10.0}},
    {" \t\n\v\f\r1\t\t2 \n -0.5\r0.25\f1e1", true, {1, 2, -0.5, 0.25, 10.0}},
    {"2 3 -1 0 1 ", true, {2, 3, -1.0, 0.0, 1.0}},
    // Signs, leading zeros, a bare decimal point on either side.
    {"+1 -0 -.5 +0. 00005.", true, {1, 0, -0.5, 0.0, 5.0}},
    {"001 03 -1 0 1", true, {1, 3, -1.0, 0.0, 1.0}},
    // Exponents in every position they may take.
    {"0 0 -1.5E+2 2e-3 1.25e2", true, {0, 0, -150.0, 0.002, 125.0}},
    {"0 0 -1e-400 0 1e-400", false, {}},  // both underflow to zero: equal ends
    {"0 0 -1e-320 0 1e308", true, {0, 0, -1e-320, 0.0, 1e308}},
    // The decimal digits are read to the nearest double.
    {"0 0 0.1 0.30000000000000004 123456789012345678901234567890",
     true,
     {0, 0, 0.1, 0.30000000000000004, 123456789012345678901234567890.0}},
    // After the fifth number anything goes, even a half exponent.
    {"1 0 -1 0 1x", true, {1, 0, -1.0, 0.0, 1.0}},
    {"0 0 -1 0 1e", true, {0, 0, -1.0, 0.0, 1.0}},
    {"0 1 -1 0 1e+", true, {0, 1, -1.0, 0.0, 1.0}},
    {"0 0 -1 0 2e-x", true, {0, 0, -1.0, 0.0, 2.0}},
    {"0 0 -1 0 1.5E-1x", true, {0, 0, -1.0, 0.0, 0.15}},
    {"0 0 -1 0 1.5.5", true, {0, 0, -1.0, 0.0, 1.5}},
    {"0 0 -1 0 1e2.5", true, {0, 0, -1.0, 0.0, 100.0}},
    {"0 0 -1 0 0x10", true, {0, 0, -1.0, 0.0, 0.0}},  // hexadecimal is not read: 0, not 16
    {"0 0 -1 -1 0x10", true, {0, 0, -1.0, -1.0, 0.0}},
    {"0 0 -1 0 1,5", true, {0, 0, -1.0, 0.0, 1.0}},
    // Before the fifth number, a number must end at white space.
    {"0 0 1e 0 10", false, {}},
    {"0 0 -1 1e+ 10", false, {}},
    {"0 0 -1,5 0 1", false, {}},
    {"0 0 -1x 0 1", false, {}},
    {"0 0 0x1 0 1", false, {}},
    {"1.5 0 -1 0 1", false, {}},
    {"1 0.5 -1 0 1", false, {}},
    {"1e0 0 -1 0 1", false, {}},
    {"0x1 0 -1 0 1", false, {}},
    // Words a C library might read as numbers are no numbers here.
    {"0 0 -inf 0 1", false, {}},
    {"0 0 nan 0 1", false, {}},
    {"0 0 -1 0 inf", false, {}},
    {"0 0 -1 0 nan", false, {}},
    // A value beyond the double range is refused, not made infinite.
    {"0 0 -1e400 0 1", false, {}},
    {"0 0 -1 0 1e400", false, {}},
    {"0 0 -1 0 1e309", false, {}},
    // Counts beyond the int range are refused, not wrapped into range.
    {"4294967296 0 -1 0 1", false, {}},
    {"0 4294967297 -1 0 1", false, {}},
    {"-4294967295 0 -1 0 1", false, {}},
    // Signs and points without digits.
    {"+ 0 -1 0 1", false, {}},
    {"0 - -1 0 1", false, {}},
    {"0 0 . 0 1", false, {}},
    {"0 0 -. 0 1", false, {}},
    {"0 0 -1 0 +.", false, {}},
    {"0 0 -1 0 -", false, {}},
    // Too few numbers, or nothing at all.
    {"", false, {}},
    {"   ", false, {}},
    {"0 0 -1 0", false, {}},
    {"0 0 -1 0 ", false, {}},
    {"0 0 -1", false, {}},
};

TEST(SensorTieReading, each_text_is_taken_or_refused_and_a_taken_one_reads_exactly_these_values)
{
    for (const ReadCase& c : kReadCases) {
        SensorTie tie{9, 9, 9.0, 9.0, 9.0};
        const bool accepted = parseSensorTie(c.text, tie);
        EXPECT_EQ(accepted, c.accepted) << '"' << c.text << '"';
        if (!c.accepted) {
            EXPECT_EQ(tie.axis, 9) << "a refused text changed the tie: \"" << c.text << '"';
            EXPECT_EQ(tie.sensorMax, 9.0) << "a refused text changed the tie: \"" << c.text << '"';
            continue;
        }
        EXPECT_EQ(tie.axis, c.tie.axis) << c.text;
        EXPECT_EQ(tie.curve, c.tie.curve) << c.text;
        EXPECT_EQ(tie.sensorMin, c.tie.sensorMin) << c.text;
        EXPECT_EQ(tie.sensorMid, c.tie.sensorMid) << c.text;
        EXPECT_EQ(tie.sensorMax, c.tie.sensorMax) << c.text;
    }
}

TEST(SensorTieReading, the_text_ends_at_an_embedded_nul_like_the_c_string_a_host_declares)
{
    SensorTie tie;
    EXPECT_TRUE(parseSensorTie(std::string("0 1 -1 0 2\0 9", 14), tie));
    EXPECT_EQ(tie.sensorMax, 2.0);
    EXPECT_FALSE(parseSensorTie(std::string("0 1 -1 0\0 2", 11), tie));
}

}  // namespace
