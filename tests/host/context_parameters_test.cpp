// The context's parameter table as the host indexes it, and what creating and
// destroying many contexts leaves behind in the process-wide registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/mydsp.h"
#include "host/unitypolydsp.h"
#include "ui/gui.h"
#include "zelvo_plugin.h"

namespace {

// One entry of the table's parallel arrays, gathered into a value so that a whole table can be
// compared in a single expectation.
struct Row {
    std::string label;
    std::string path;
    float min;
    float max;
};

// Reads labels, paths, minValues and maxValues at the same index up to parameterCount. The zone
// addresses are left out because they differ from context to context; the tests check them on
// their own.
std::vector<Row> tableOf(const APIUI& table)
{
    std::vector<Row> rows;
    for (int i = 0; i < table.parameterCount; i++)
        rows.push_back({table.labels[i], table.paths[i], table.minValues[i], table.maxValues[i]});
    return rows;
}

// Comparing two vectors of rows needs this operator. The bounds are compared exactly, so the
// expected values must be the very floats in the table, such as -96.0f.
bool operator==(const Row& a, const Row& b)
{
    return a.label == b.label && a.path == b.path && a.min == b.min && a.max == b.max;
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Row. A
// failing row then prints as "freq /Oscillator/freq 20..24000" and not as raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.label << " " << row.path << " " << row.min << ".." << row.max;
}

TEST(ContextParameters, one_voice_offers_that_voices_own_controls)
{
    unitypolydsp context(256, 1);
    EXPECT_EQ(tableOf(context.parameterTable),
              (std::vector<Row>{{"freq", "/Oscillator/freq", 20.0f, 24000.0f},
                                {"volume", "/Oscillator/volume", -96.0f, 0.0f}}));
    auto* voice = static_cast<mydsp*>(context.instrument()->voiceTable[0]->innerDsp);
    // Comparing addresses shows that the table points straight at the only voice's fields, with no
    // group control in between.
    EXPECT_EQ(context.parameterTable.zones[0], &voice->freqZone);
    EXPECT_EQ(context.parameterTable.zones[1], &voice->volumeZone);
}

class GroupedContextParameters : public testing::TestWithParam<int> {};

TEST_P(GroupedContextParameters, two_or_more_voices_offer_panic_and_the_group_controls)
{
    unitypolydsp context(256, GetParam());
    EXPECT_EQ(tableOf(context.parameterTable),
              (std::vector<Row>{{"Panic", "/Polyphonic/Voices/Panic", 0.0f, 1.0f},
                                {"freq", "/Polyphonic/Voices/Oscillator/freq", 20.0f, 24000.0f},
                                {"volume", "/Polyphonic/Voices/Oscillator/volume", -96.0f, 0.0f}}));
    mydsp_poly* instrument = context.instrument();
    EXPECT_EQ(context.parameterTable.zones[0], &instrument->panicZone);
    for (dsp_voice* voice : instrument->voiceTable) {
        auto* oscillator = static_cast<mydsp*>(voice->innerDsp);
        // None of the zones may be a field of a single voice, since a write through it would then
        // reach that voice alone and not the group.
        for (float* zone : context.parameterTable.zones) {
            EXPECT_NE(zone, &oscillator->freqZone);
            EXPECT_NE(zone, &oscillator->volumeZone);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, GroupedContextParameters, testing::Values(2, 4, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             // googletest allows only letters, digits and underscores in these
                             // names.
                             return std::to_string(info.param) + "_voices";
                         });

class NamedIndices : public testing::TestWithParam<int> {};

TEST_P(NamedIndices, the_public_headers_indices_and_count_name_the_contexts_own_table)
{
    const int voices = GetParam();
    unitypolydsp context(256, voices);
    const APIUI& table = context.parameterTable;
    EXPECT_EQ(Zelvo_parameterCount(voices), table.parameterCount);
    const struct {
        ZelvoParameter parameter;
        const char* label;
    } named[] = {{ZELVO_PARAMETER_PANIC, "Panic"}, {ZELVO_PARAMETER_FREQ, "freq"}, {ZELVO_PARAMETER_VOLUME, "volume"}};
    for (const auto& n : named) {
        const int index = Zelvo_parameterIndex(voices, n.parameter);
        const auto found = table.labelIndex.find(n.label);
        // The table itself decides what is expected. With one voice it holds freq and volume but
        // no Panic, so the index asked for Panic must be -1.
        if (found == table.labelIndex.end()) {
            EXPECT_EQ(index, -1) << n.label << " is not in the table";
        } else {
            EXPECT_EQ(index, found->second) << n.label;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, NamedIndices, testing::Values(-1, 0, 1, 2, 3, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             // A minus sign is not allowed in a test name, so -1 becomes
                             // "minus_1_voices".
                             return (info.param < 0 ? "minus_" + std::to_string(-info.param)
                                                    : std::to_string(info.param)) +
                                    "_voices";
                         });

TEST(ContextLifecycle, a_thousand_contexts_in_a_row_leave_no_entry_in_the_registry)
{
    // A copy and not a reference, because the list changes below. It need not be empty: other
    // objects may already be registered.
    const std::list<GUI*> before = GUI::fGuiList;
    for (int i = 0; i < 1000; i++) {
        // The voice count runs through 1 to 8 again and again (i = 7 gives 8, i = 8 gives 1), so
        // single and grouped instruments both take part.
        auto* context = new unitypolydsp(512, 1 + i % 8);
        context->init(48000);
        EXPECT_EQ(GUI::fGuiList.size(), before.size() + 1);
        delete context;
    }
    // Compares the pointers and their order, which a comparison of sizes would not.
    EXPECT_EQ(GUI::fGuiList, before);
}

}  // namespace
