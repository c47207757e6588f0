#include <gtest/gtest.h>

#include <string>

#include "example_document.h"
#include "json/json_ui.h"
#include "json/json_ui_decoder.h"
#include "support/comma_locale.h"
#include "support/recording_ui.h"

namespace {

// Records, for every slider announced, how the C library of the calling
// thread writes 0.5 at that moment.
class LocaleWatchingUI : public RecordingUI {
public:
    std::vector<std::string> seen;
    void addHorizontalSlider(const char* label, float* zone, float init, float min, float max, float step) override
    {
        seen.push_back(CommaLocale::percentG(0.5));
        RecordingUI::addHorizontalSlider(label, zone, init, min, max, step);
    }
};

// What must not change under a decimal-comma locale: the document written,
// and the values decoded from it.
void expectLocaleFreeNumbers()
{
    JSONUI writer(6, 6);
    describeExampleProcessor(writer);
    EXPECT_EQ(writer.JSON(false), kExampleDocument);

    JSONUIDecoder decoder(kExampleDocument);
    EXPECT_EQ(decoder.inputControlZones[1], -24.0f);
    decoder.inputControlZones[0] = 1.0f;
    decoder.resetUserInterface();
    EXPECT_EQ(decoder.inputControlZones[0], 1000.0f);

    LocaleWatchingUI ui;
    decoder.buildUserInterface(&ui);
    ASSERT_EQ(ui.calls.size(), 6u);
    EXPECT_EQ(ui.calls[4].step, 0.1f) << "0.1 must not be read as 0";

    // The walk leaves the host's locale in place for the host's own code:
    // the UI called back during the walk still sees the decimal comma.
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"0,5", "0,5"}));

    JSONUIDecoder fractional(R"({ "ui": [ { "type": "nentry", "label": "n", "init": "0.25" } ] })");
    EXPECT_EQ(fractional.inputControlZones[0], 0.25f);
}

class LocaleIndependence : public testing::TestWithParam<CommaLocale::Scope> {};

TEST_P(LocaleIndependence, DecimalCommaChangesNoNumberText)
{
    CommaLocale comma(GetParam());
    if (!comma.unavailable().empty()) GTEST_SKIP() << comma.unavailable();
    ASSERT_TRUE(CommaLocale::inForce()) << "the locale must really use a decimal comma";

    expectLocaleFreeNumbers();
    EXPECT_TRUE(CommaLocale::inForce()) << "the locale is left as the host set it";
}

INSTANTIATE_TEST_SUITE_P(ProcessOrThread, LocaleIndependence,
                         testing::Values(CommaLocale::Scope::process, CommaLocale::Scope::thread),
                         [](const testing::TestParamInfo<CommaLocale::Scope>& info) {
                             return info.param == CommaLocale::Scope::thread ? "ThreadLocale" : "ProcessLocale";
                         });

}  // namespace
