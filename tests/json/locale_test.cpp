#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>

#include "example_document.h"
#include "json/json_ui.h"
#include "json/json_ui_decoder.h"
#include "support/recording_ui.h"

namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

std::string percentG(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Records, for every slider announced, how the C library of the calling
// thread writes 0.5 at that moment.
class LocaleWatchingUI : public RecordingUI {
public:
    std::vector<std::string> seen;
    void addHorizontalSlider(const char* label, float* zone, float init, float min, float max, float step) override
    {
        seen.push_back(percentG(0.5));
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

TEST(LocaleIndependence, ProcessWideDecimalCommaChangesNoNumberText)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, kCommaLocale)) {
        GTEST_SKIP() << kCommaLocale << " is not installed (scripts/install.d/locale-de.sh generates it)";
    }
    ASSERT_EQ(percentG(0.5), "0,5") << "the locale must really use a decimal comma";

    expectLocaleFreeNumbers();
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), kCommaLocale) << "the process locale is left as the host set it";

    std::setlocale(LC_ALL, saved.c_str());
}

TEST(LocaleIndependence, ThreadDecimalCommaChangesNoNumberText)
{
    const locale_t comma = newlocale(LC_ALL_MASK, kCommaLocale, static_cast<locale_t>(0));
    if (comma == static_cast<locale_t>(0)) {
        GTEST_SKIP() << kCommaLocale << " is not installed (scripts/install.d/locale-de.sh generates it)";
    }
    const locale_t previous = uselocale(comma);
    ASSERT_EQ(percentG(0.5), "0,5") << "the thread locale must really use a decimal comma";

    expectLocaleFreeNumbers();
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), comma) << "the thread locale is left as the host set it";

    uselocale(previous);
    freelocale(comma);
}

}  // namespace
