// The parameter table through the loaded plug-in: ranges and initial values by
// index, plain stores, out-of-range indices, and what a write does to the sound.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "host_listener.h"
#include "plugin_allocations.h"
#include "plugin_fixture.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;

// One expected row. The tests compare with exact equality, which works because these values are
// whole numbers that a float holds exactly.
struct Parameter {
    float min;
    float max;
    float initial;
};

// What the host is built for: one voice shows that voice's controls; two or
// more show Panic and the group controls.
std::vector<Parameter> expectedTable(int voices)
{
    // Rows are in index order. With one voice the frequency is index 0 and the volume 1; from two
    // voices on, Panic takes index 0 and moves them to 1 and 2. Call this with at least one voice,
    // since 0 would still yield two rows.
    std::vector<Parameter> table;
    if (voices >= 2) table.push_back({0.0f, 1.0f, 0.0f});
    table.push_back({20.0f, 24000.0f, 1000.0f});
    table.push_back({-96.0f, 0.0f, -24.0f});
    return table;
}

// The test parameter is the number of voices.
class ParameterTable : public testing::TestWithParam<int> {};

// Checks each row right after init, then writes and reads outside the table, then checks the
// values again.
TEST_P(ParameterTable, ranges_and_initial_values_match_the_hosts_layout_and_nothing_lies_beyond)
{
    const int voices = GetParam();
    ScopedContext context(kBlock, voices);
    plugin().Zelvo_contextInit(context.get(), kRate);
    const std::vector<Parameter> table = expectedTable(voices);
    for (int i = 0; i < static_cast<int>(table.size()); i++) {
        EXPECT_EQ(plugin().Zelvo_getParamMin(context.get(), i), table[i].min) << "index " << i;
        EXPECT_EQ(plugin().Zelvo_getParamMax(context.get(), i), table[i].max) << "index " << i;
        EXPECT_EQ(plugin().Zelvo_getParameterValue(context.get(), i), table[i].initial) << "index " << i;
    }
    // table.size() is the first index past the end, and the two extremes would expose index
    // arithmetic that overflows. Reads out there must give 0.
    for (int outside : {-1, static_cast<int>(table.size()), 1000, INT_MIN, INT_MAX}) {
        plugin().Zelvo_setParameterValue(context.get(), outside, 5.0f);
        EXPECT_EQ(plugin().Zelvo_getParameterValue(context.get(), outside), 0.0f) << "index " << outside;
        EXPECT_EQ(plugin().Zelvo_getParamMin(context.get(), outside), 0.0f) << "index " << outside;
        EXPECT_EQ(plugin().Zelvo_getParamMax(context.get(), outside), 0.0f) << "index " << outside;
    }
    // 5 is not an initial value of any row, so a stray write that landed inside the table would
    // show up here.
    for (int i = 0; i < static_cast<int>(table.size()); i++)
        EXPECT_EQ(plugin().Zelvo_getParameterValue(context.get(), i), table[i].initial) << "after writes outside";
}

// One voice covers the layout without Panic; 2, 4 and 8 must all give the same three rows.
INSTANTIATE_TEST_SUITE_P(Voices, ParameterTable, testing::Values(1, 2, 4, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_voices";
                         });

// A plain test can share this suite name because the parameterised ones are registered as
// Voices/ParameterTable.
TEST(ParameterTable, an_instrument_without_voices_has_no_parameters)
{
    ScopedContext context(kBlock, 0);
    plugin().Zelvo_contextInit(context.get(), kRate);
    // With a count of 0, even index 0 lies outside the table, so the write below must have no
    // effect.
    ASSERT_EQ(Zelvo_parameterCount(0), 0);
    plugin().Zelvo_setParameterValue(context.get(), 0, 1.0f);
    EXPECT_EQ(plugin().Zelvo_getParameterValue(context.get(), 0), 0.0f);
    EXPECT_EQ(plugin().Zelvo_getParamMax(context.get(), 0), 0.0f);
}

// The header's named indices, for a host that loads the library: each names
// the parameter with that parameter's range.
TEST_P(ParameterTable, the_headers_named_indices_point_at_each_parameters_range)
{
    const int voices = GetParam();
    ScopedContext context(kBlock, voices);
    plugin().Zelvo_contextInit(context.get(), kRate);
    // Ties the header's count to the table above, so a parameter added to one and not the other
    // fails here.
    ASSERT_EQ(Zelvo_parameterCount(voices), static_cast<int>(expectedTable(voices).size()));
    const struct {
        ZelvoParameter parameter;
        float min;
        float max;
    } ranges[] = {{ZELVO_PARAMETER_PANIC, 0.0f, 1.0f},
                  {ZELVO_PARAMETER_FREQ, 20.0f, 24000.0f},
                  {ZELVO_PARAMETER_VOLUME, -96.0f, 0.0f}};
    for (const auto& r : ranges) {
        const int index = Zelvo_parameterIndex(voices, r.parameter);
        // Panic has no index with one voice, so there is no range to read and the row is skipped.
        if (r.parameter == ZELVO_PARAMETER_PANIC && voices == 1) {
            EXPECT_EQ(index, -1) << "one voice has no Panic";
            continue;
        }
        EXPECT_EQ(plugin().Zelvo_getParamMin(context.get(), index), r.min) << "index " << index;
        EXPECT_EQ(plugin().Zelvo_getParamMax(context.get(), index), r.max) << "index " << index;
    }
}

TEST(ParameterWrites, are_stored_as_given_without_clamping)
{
    ScopedContext context(kBlock, 1);
    plugin().Zelvo_contextInit(context.get(), kRate);
    const int freq = Zelvo_parameterIndex(1, ZELVO_PARAMETER_FREQ);
    // With a range of 20 to 24000, 100000 lies above it and -5 below; both must read back
    // unchanged.
    for (float value : {440.0f, 100000.0f, -5.0f, std::numeric_limits<float>::infinity()}) {
        plugin().Zelvo_setParameterValue(context.get(), freq, value);
        EXPECT_EQ(plugin().Zelvo_getParameterValue(context.get(), freq), value);
    }
    plugin().Zelvo_setParameterValue(context.get(), freq, std::nanf(""));
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(plugin().Zelvo_getParameterValue(context.get(), freq)));
}

// Pitch 81 is an octave above 69, hence 880 Hz. The assertion fixes that starting point, so the
// later 440 Hz can only come from the write. Each change is followed by half a second of listening
// that is thrown away while the frequency settles.
TEST(ParameterWrites, with_one_voice_a_freq_write_retunes_the_sounding_voice)
{
    ScopedContext context(kBlock, 1);
    plugin().Zelvo_contextInit(context.get(), kRate);
    plugin().Zelvo_keyOn(context.get(), 0, 81, 127);  // 880 Hz
    HostListener host(context.get(), kBlock, kRate);
    host.listen(0.5);
    ASSERT_NEAR(frequencyOf(host.listen(0.5), kRate), 880.0, 1.0);
    const int freq = Zelvo_parameterIndex(1, ZELVO_PARAMETER_FREQ);
    plugin().Zelvo_setParameterValue(context.get(), freq, 440.0f);
    EXPECT_EQ(plugin().Zelvo_getParameterValue(context.get(), freq), 440.0f);
    host.listen(0.5);
    EXPECT_NEAR(frequencyOf(host.listen(1.0), kRate), 440.0, 0.5);
}

// Compares the settled peak before and after raising the volume from its initial -24 dB to 0 dB.
// As 10^(-24/20) is about 0.0631 and 10^0 is 1, those are the two expected levels.
TEST(ParameterWrites, with_one_voice_a_volume_write_sets_the_level)
{
    ScopedContext context(kBlock, 1);
    plugin().Zelvo_contextInit(context.get(), kRate);
    plugin().Zelvo_keyOn(context.get(), 0, 69, 127);
    HostListener host(context.get(), kBlock, kRate);
    host.listen(0.5);
    const float quiet = peakOf(host.listen(0.2));
    plugin().Zelvo_setParameterValue(context.get(), Zelvo_parameterIndex(1, ZELVO_PARAMETER_VOLUME), 0.0f);
    // Lets the level settle at its new value before the peak is measured.
    host.listen(0.5);
    const float loud = peakOf(host.listen(0.2));
    EXPECT_NEAR(quiet, 0.0631, 0.001);  // -24 dB
    EXPECT_NEAR(loud, 1.0, 0.002);
}

TEST(ParameterEntryPoints, allocate_nothing)
{
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    ScopedContext context(kBlock, 4);
    plugin().Zelvo_contextInit(context.get(), kRate);
    AllocationWatch watch;
    float sum = 0.0f;
    for (int repeat = 0; repeat < 100; repeat++) {
        // With four voices the table has three rows, so the indices run from -2 to 4 and include
        // two refused ones on each side.
        for (int index = -2; index < Zelvo_parameterCount(4) + 2; index++) {
            plugin().Zelvo_setParameterValue(context.get(), index, static_cast<float>(repeat));
            sum += plugin().Zelvo_getParameterValue(context.get(), index);
            sum += plugin().Zelvo_getParamMin(context.get(), index) + plugin().Zelvo_getParamMax(context.get(), index);
        }
    }
    EXPECT_EQ(watch.count(), 0u);
    // The table's maxima feed this sum, so a zero would suggest that the reads never reached a
    // parameter.
    EXPECT_NE(sum, 0.0f);
}

}  // namespace
