/*
 * Checks that a proxy built from another processor shows that processor's channels, controls and
 * metadata, keeps control zones of its own and leaves audio buffers alone. The tests observe it
 * through a recorder: walk() captures the user-interface calls and metadataOf() the declared
 * pairs, so whole lists are compared in order. zoneOf() finds a control's address in such a walk,
 * and the tests write through that address to see what a reset, an init or a clone does to the
 * value. A proxy reads its source at construction, so the state the source is in at that moment
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/proxy_dsp.h"
#include "generated/mydsp.h"
#include "support/awkward_text_processor.h"
#include "support/recording_ui.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

using recorded::call;

// The recorder dies on return, but the zones in the returned list still point into the processor,
// so they may be used only while that processor lives.
std::vector<RecordedCall> walk(dsp& processor)
{
    RecordingUI ui;
    processor.buildUserInterface(&ui);
    return ui.calls;
}

// The recorder also serves as the metadata receiver: a key lands in label and its text in value.
// The pairs stay in the order they were declared, which the key-order tests depend on.
Pairs metadataOf(dsp& processor)
{
    RecordingUI meta;
    processor.metadata(&meta);
    Pairs pairs;
    for (const RecordedCall& c : meta.calls) pairs.emplace_back(c.label, c.value);
    return pairs;
}

// The zone a walk announces for the control with this label.
float* zoneOf(dsp& processor, const std::string& label)
{
    for (const RecordedCall& c : walk(processor)) {
        // A "declare" call carries a zone as well, and its label is the metadata key, so a key
        // spelled like the control would otherwise be taken for the control itself.
        if (c.label == label && c.op != "declare" && c.zone) return c.zone;
    }
    return nullptr;
}

// The expected zones come straight from the decoder's array, freq at index 0 and volume at index
// 1. Equality therefore also proves that the proxy announces its own storage, and that each unit
// is declared just before its slider with the same zone.
void expectOscillatorControls(proxy_dsp& proxy)
{
    float* freq = &proxy.decoder->inputControlZones[0];
    float* volume = &proxy.decoder->inputControlZones[1];
    const std::vector<RecordedCall> expected = {
        call("openVerticalBox", "Oscillator"),
        call("declare", "unit", "Hz", freq),
        call("addHorizontalSlider", "freq", "", freq, 1000, 20, 24000, 1),
        call("declare", "unit", "dB", volume),
        call("addHorizontalSlider", "volume", "", volume, -24, -96, 0, 0.1f),
        call("closeBox", ""),
    };
    EXPECT_EQ(walk(proxy), expected);
}

TEST(ProxyDsp, ShowsTheOscillatorsChannelsAndControlsWithZonesOfItsOwn)
{
    mydsp oscillator;
    // The rate is taken when the proxy is built, so this init must come first for 48000 to show
    // below.
    oscillator.init(48000);
    proxy_dsp proxy(&oscillator);
    EXPECT_EQ(proxy.getNumInputs(), 6);
    EXPECT_EQ(proxy.getNumOutputs(), 6);
    EXPECT_EQ(proxy.getSampleRate(), 48000);
    expectOscillatorControls(proxy);
}

// Labels and values holding quotes, backslashes and control bytes reach the
// proxy intact, and so does every control after them.
TEST(ProxyDsp, AnnouncesEveryControlOfASourceWithQuotesAndBackslashesInItsTexts)
{
    AwkwardTextProcessor source;
    proxy_dsp proxy(&source);
    std::vector<RecordedCall> expected = walk(source);
    std::vector<RecordedCall> actual = walk(proxy);
    // The proxy's addresses can't equal the source's, so the zones are blanked on both sides and
    // the calls, texts and ranges alone decide.
    for (RecordedCall& c : expected) c.zone = nullptr;
    for (RecordedCall& c : actual) c.zone = nullptr;
    EXPECT_EQ(actual, expected);
    // The name is the proxy's identity, not one of its pairs.
    EXPECT_EQ(metadataOf(proxy), (Pairs{{"author\\", "tab\there\nnext"}}));
}

TEST(ProxyDsp, TakesTheSourcesRateAtConstructionAndZeroForAnUninitialisedSource)
{
    mydsp oscillator;
    // The same oscillator feeds two proxies because each keeps the rate it met at construction: 0
    // here, 44100 for the one built after init.
    proxy_dsp beforeInit(&oscillator);
    EXPECT_EQ(beforeInit.getSampleRate(), 0);
    oscillator.init(44100);
    proxy_dsp afterInit(&oscillator);
    EXPECT_EQ(afterInit.getSampleRate(), 44100);
}

TEST(ProxyDsp, ItsZonesAndTheSourcesAreIndependent)
{
    mydsp oscillator;
    oscillator.init(48000);
    // 123 differs from the described 1000, so the checks can tell a source that was reset, or a
    // proxy that copied the current value, from the expected behaviour.
    oscillator.freqZone = 123.0f;
    proxy_dsp proxy(&oscillator);
    EXPECT_EQ(oscillator.freqZone, 123.0f) << "the source is only asked questions";

    float* freq = zoneOf(proxy, "freq");
    ASSERT_NE(freq, nullptr);
    EXPECT_NE(freq, &oscillator.freqZone);
    EXPECT_EQ(*freq, 1000.0f) << "the described initial value, not the source's current one";
    *freq = 440.0f;
    EXPECT_EQ(oscillator.freqZone, 123.0f);
    oscillator.freqZone = 50.0f;
    EXPECT_EQ(*freq, 440.0f);
}

TEST(ProxyDsp, ResetAndInitPutControlsBackToTheirDescribedValues)
{
    mydsp oscillator;
    proxy_dsp proxy(&oscillator);
    // Both pointers are fetched once and used after every reset below, so the zones must keep
    // their addresses through reset and init.
    float* freq = zoneOf(proxy, "freq");
    float* volume = zoneOf(proxy, "volume");
    ASSERT_NE(freq, nullptr);
    ASSERT_NE(volume, nullptr);

    *freq = 440.0f;
    *volume = -6.0f;
    proxy.instanceResetUserInterface();
    EXPECT_EQ(*freq, 1000.0f);
    EXPECT_EQ(*volume, -24.0f);

    *freq = 440.0f;
    // The control was moved off 1000 again beforehand; without that, the check after init would
    // pass on the strength of the earlier reset.
    proxy.init(96000);
    EXPECT_EQ(*freq, 1000.0f);
    EXPECT_EQ(proxy.getSampleRate(), 96000);

    *freq = 440.0f;
    proxy.instanceConstants(22050);
    EXPECT_EQ(proxy.getSampleRate(), 22050);
    EXPECT_EQ(*freq, 440.0f) << "storing the rate alone resets nothing";
}

TEST(ProxyDsp, ComputeReadsAndWritesNoSample)
{
    mydsp oscillator;
    oscillator.init(48000);
    proxy_dsp proxy(&oscillator);
    constexpr int kFrames = 16;
    std::vector<std::vector<float>> in(6, std::vector<float>(kFrames, 0.5f));
    // 7.25 is neither silence nor the input's 0.5, so clearing the output or copying the input
    // through would both show.
    std::vector<std::vector<float>> out(6, std::vector<float>(kFrames, 7.25f));
    float* inputs[6];
    float* outputs[6];
    for (int c = 0; c < 6; ++c) {
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    proxy.compute(kFrames, inputs, outputs);
    // The overload with a leading time argument must leave the buffers alone too; one pass of
    // checks afterwards covers both calls.
    proxy.compute(1.5, kFrames, inputs, outputs);
    for (int c = 0; c < 6; ++c) {
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_EQ(out[c][i], 7.25f);
            ASSERT_EQ(in[c][i], 0.5f);
        }
    }
    // No buffers at all is fine too: nothing is touched.
    proxy.compute(kFrames, nullptr, nullptr);
}

TEST(ProxyDsp, DeclaresTheOscillatorsMetadataInAscendingKeyOrderWithoutIdentityKeys)
{
    mydsp oscillator;
    proxy_dsp proxy(&oscillator);
    // "name", "filename" and "version" are taken out as identity facts.
    const Pairs expected = {
        {"author", "Zelvo Audio"},
        {"basics_lib_name", "Zelvo Basic Element Library"},
        {"basics_lib_version", "0.1"},
        {"compilation_options", "-single -scal -I libraries/ -I project/ -lang wasm"},
        {"copyright", "Copyright (C) 2026 Zelvo Audio"},
        {"library_path", "ZelvoDSP"},
        {"license", "BSD"},
        {"maths_lib_author", "Zelvo Audio"},
        {"maths_lib_copyright", "Zelvo Audio"},
        {"maths_lib_license", "LGPL with exception"},
        {"maths_lib_name", "Zelvo Math Library"},
        {"maths_lib_version", "2.1"},
        {"oscillators_lib_name", "Zelvo Oscillator Library"},
        {"oscillators_lib_version", "0.0"},
        {"signals_lib_name", "Zelvo Signal Routing Library"},
        {"signals_lib_version", "0.0"},
    };
    EXPECT_EQ(metadataOf(proxy), expected);
    // The three identity keys missing from the pairs must turn up here, in the decoder's own
    // fields.
    EXPECT_EQ(proxy.decoder->name, "kavrel");
    EXPECT_EQ(proxy.decoder->fileName, "kavrel.dsp");
    EXPECT_EQ(proxy.decoder->version, "1.1");
}

// Declares its pairs against key order, and one key twice.
class UnorderedMetadataProcessor : public mydsp {
public:
    void metadata(Meta* m) override
    {
        m->declare("zeta", "1");
        m->declare("alpha", "2");
        m->declare("Mid", "3");
        m->declare("alpha", "4");
    }
};

TEST(ProxyDsp, MetadataFollowsByteWiseKeyOrderNotDeclarationOrder)
{
    UnorderedMetadataProcessor source;
    proxy_dsp proxy(&source);
    // Byte order puts "Mid" first, since 'M' (0x4D) is below 'a' (0x61); ignoring case would put
    // it between the other two. The repeated key appears once, with its later value 4 instead of
    // 2.
    EXPECT_EQ(metadataOf(proxy), (Pairs{{"Mid", "3"}, {"alpha", "4"}, {"zeta", "1"}}));
}

TEST(ProxyDsp, ACloneHasRateMinusOneAndZonesOfItsOwn)
{
    mydsp oscillator;
    oscillator.init(48000);
    proxy_dsp proxy(&oscillator);
    float* freq = zoneOf(proxy, "freq");
    ASSERT_NE(freq, nullptr);
    *freq = 440.0f;

    std::unique_ptr<dsp> clone(proxy.clone());
    // This check also justifies the static_cast further down.
    ASSERT_NE(dynamic_cast<proxy_dsp*>(clone.get()), nullptr);
    // The clone doesn't inherit the proxy's 48000; it reports -1 until its own init.
    EXPECT_EQ(clone->getSampleRate(), -1);
    EXPECT_EQ(clone->getNumInputs(), 6);
    EXPECT_EQ(clone->getNumOutputs(), 6);
    EXPECT_EQ(metadataOf(*clone), metadataOf(proxy));
    expectOscillatorControls(*static_cast<proxy_dsp*>(clone.get()));

    float* cloneFreq = zoneOf(*clone, "freq");
    ASSERT_NE(cloneFreq, nullptr);
    EXPECT_NE(cloneFreq, freq);
    EXPECT_EQ(*cloneFreq, 1000.0f) << "a clone starts from the described values";
    *cloneFreq = 220.0f;
    EXPECT_EQ(*freq, 440.0f);

    clone->init(44100);
    EXPECT_EQ(clone->getSampleRate(), 44100);
    EXPECT_EQ(proxy.getSampleRate(), 48000);

    // The clone outlives the proxy it came from.
    std::unique_ptr<dsp> second(clone->clone());
    // The middle object goes first, so the second clone must hold nothing that belongs to it.
    clone.reset();
    EXPECT_EQ(second->getNumInputs(), 6);
}

TEST(ProxyDsp, AProxyOfAProxyShowsTheSameControls)
{
    mydsp oscillator;
    proxy_dsp first(&oscillator);
    proxy_dsp second(&first);
    EXPECT_EQ(second.getNumInputs(), 6);
    // The first proxy's pairs already lack the identity keys, so they, and not the oscillator's
    // full list, are what the second must match.
    EXPECT_EQ(metadataOf(second), metadataOf(first));
    expectOscillatorControls(second);
}

}  // namespace
