/*
 * Checks that sensor texts are read with a decimal point while a comma locale is in force, and
 * that reading them leaves the locale in place. Each run sets the locale, passes one text with
 * points and one with commas through the table, then compares the stored values, the error output
 * and the locale state.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "params/api_ui.h"
#include "params/curve_zone_control.h"
#include "support/comma_locale.h"

namespace {

// Sensor texts must read the same in a host whose locale uses a decimal comma,
// whether that locale is set for the whole process or only for this thread.
class DecimalCommaLocale : public testing::TestWithParam<CommaLocale::Scope> {};

TEST_P(DecimalCommaLocale, SensorTextsReadTheDecimalPointAndLeaveTheLocaleAlone)
{
    CommaLocale comma(GetParam());
    if (!comma.unavailable().empty()) GTEST_SKIP() << comma.unavailable();
    // Without this check, a locale that still used a point would let the test pass and prove
    // nothing.
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    // Copied into a string because a later setlocale call may overwrite what the returned pointer
    // refers to.
    std::string cBefore = std::setlocale(LC_ALL, nullptr);
    std::string cppBefore = std::locale().name();

    float zone = 0;
    APIUI table;
    testing::internal::CaptureStderr();
    // The leading 1 is the axis, which is why the control is looked up in accControls[1] below.
    table.declare(&zone, "acc", "1 0 -0.5 0.25 1.5");
    table.addHorizontalSlider("a", &zone, 0.5f, 0, 1, 0.01f);
    table.declare(&zone, "gyr", "0 0 -1,5 0 1,5");
    table.addHorizontalSlider("b", &zone, 0.5f, 0, 1, 0.01f);
    std::string err = testing::internal::GetCapturedStderr();

    // Comparing the whole output also proves that the first text drew no complaint.
    EXPECT_EQ(err, "incorrect gyr metadata : 0 0 -1,5 0 1,5\n");
    ASSERT_EQ(table.accControls[1].size(), 1u);
    double lo = 0, mid = 0, hi = 0;
    table.accControls[1][0]->getMappingValues(lo, mid, hi);
    EXPECT_EQ(lo, -0.5);
    EXPECT_EQ(mid, 0.25);
    EXPECT_EQ(hi, 1.5);

    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), cBefore);
    EXPECT_EQ(std::locale().name(), cppBefore);
    EXPECT_STREQ(localeconv()->decimal_point, ",");
}

INSTANTIATE_TEST_SUITE_P(ProcessOrThread, DecimalCommaLocale,
                         testing::Values(CommaLocale::Scope::process, CommaLocale::Scope::thread),
                         [](const testing::TestParamInfo<CommaLocale::Scope>& info) {
                             return info.param == CommaLocale::Scope::thread ? "ThreadLocale" : "ProcessLocale";
                         });

}  // namespace
