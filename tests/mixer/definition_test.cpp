// What the mixer reads from the library at start-up: one effect, "Zelvo
// Kavrel", whose records and parameter table a mixer can take as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "abi/plugin_fixture.h"
#include "hosted_effect.h"

namespace {

TEST(MixerDefinition, the_library_offers_one_effect_named_zelvo_kavrel_with_the_records_of_api_1_4_2)
{
    const EffectDefinition& definition = mixerDefinition();
    EXPECT_STREQ(definition.name, "Zelvo Kavrel");
    EXPECT_EQ(definition.structsize, 136u);
    EXPECT_EQ(definition.paramstructsize, 64u);
    // One byte to each part of the version: 0x01, 0x04 and 0x02 make the 1.4.2 in the test's name.
    EXPECT_EQ(definition.apiversion, 0x010402u);
    EXPECT_EQ(definition.channels, 0u);
    EXPECT_EQ(definition.flags, 0u);
    EXPECT_EQ(definition.numparameters, 4u);
    EXPECT_NE(definition.create, nullptr);
    EXPECT_NE(definition.release, nullptr);
    EXPECT_NE(definition.reset, nullptr);
    EXPECT_NE(definition.process, nullptr);
    EXPECT_NE(definition.setfloatparameter, nullptr);
    EXPECT_NE(definition.getfloatparameter, nullptr);
    EXPECT_NE(definition.getfloatbuffer, nullptr);
}

TEST(MixerDefinition, asked_again_the_entry_point_answers_the_same_definitions)
{
    EffectDefinition** first = nullptr;
    EffectDefinition** second = nullptr;
    EXPECT_EQ(mixerLibrary().UnityGetAudioEffectDefinitions(&first), 1);
    EXPECT_EQ(mixerLibrary().UnityGetAudioEffectDefinitions(&second), 1);
    // The addresses are compared, not the contents: the list and its first record both have to
    // stay where they were, so a pointer taken from an earlier call still names the same
    // definition.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], second[0]);
}

TEST(MixerDefinition, the_parameters_are_the_plain_ones_then_instance_with_short_unique_names)
{
    // In index order, since parameters are addressed by index: Instance comes last, at 3, so that
    // the three before it share their indices with the plain context.
    const struct {
        const char* name;
        const char* unit;
        float min, max, defaultValue;
    } expected[] = {
        {"Panic", "", 0.0f, 1.0f, 0.0f},
        {"freq", "Hz", 20.0f, 24000.0f, 1000.0f},
        {"volume", "dB", -96.0f, 0.0f, -24.0f},
        {"Instance", "", 0.0f, 1000.0f, 1.0f},
    };
    const EffectDefinition& definition = mixerDefinition();
    // Ends the test on a table of another size, before the loop below could read past a shorter
    // one.
    ASSERT_EQ(definition.numparameters, 4u);
    std::set<std::string> names;
    for (int i = 0; i < 4; i++) {
        const EffectParameterDefinition& parameter = definition.paramdefs[i];
        SCOPED_TRACE(expected[i].name);
        // A NUL within each field: a name of 16 characters would run into the unit.
        ASSERT_NE(std::memchr(parameter.name, '\0', sizeof parameter.name), nullptr);
        // An ASSERT, because EXPECT_STREQ below reads on until it meets a NUL.
        ASSERT_NE(std::memchr(parameter.unit, '\0', sizeof parameter.unit), nullptr);
        EXPECT_STREQ(parameter.name, expected[i].name);
        EXPECT_STREQ(parameter.unit, expected[i].unit);
        // Exact comparison works because the expected numbers are whole and small enough for a
        // float to hold exactly.
        EXPECT_EQ(parameter.min, expected[i].min);
        EXPECT_EQ(parameter.max, expected[i].max);
        EXPECT_EQ(parameter.defaultval, expected[i].defaultValue);
        EXPECT_LE(parameter.min, parameter.defaultval);
        EXPECT_LE(parameter.defaultval, parameter.max);
        EXPECT_GT(parameter.displayscale, 0.0f);
        EXPECT_GT(parameter.displayexponent, 0.0f);
        ASSERT_NE(parameter.description, nullptr);
        EXPECT_GT(std::strlen(parameter.description), 20u) << "a description says what the parameter does";
        // A set drops duplicates, so two parameters sharing a name would leave 3 entries and fail
        // the count after the loop.
        names.insert(parameter.name);
    }
    EXPECT_EQ(names.size(), 4u);
}

TEST(MixerDefinition, the_plain_parameters_keep_the_ranges_and_start_values_of_an_eight_voice_plain_context)
{
    ScopedContext plain(256, 8);
    // Nothing is written to this context after the init, so the values read below are the ones it
    // starts with.
    plugin().Zelvo_contextInit(plain.get(), 48000);
    // The plain context has no Instance parameter, so the loop compares indices 0 to 2 only.
    ASSERT_EQ(Zelvo_parameterCount(8), 3);
    const EffectDefinition& definition = mixerDefinition();
    HostedEffect effect(48000, 256);
    for (int i = 0; i < 3; i++) {
        const EffectParameterDefinition& parameter = definition.paramdefs[i];
        SCOPED_TRACE(parameter.name);
        EXPECT_EQ(parameter.min, plugin().Zelvo_getParamMin(plain.get(), i));
        EXPECT_EQ(parameter.max, plugin().Zelvo_getParamMax(plain.get(), i));
        EXPECT_EQ(parameter.defaultval, plugin().Zelvo_getParameterValue(plain.get(), i));
        // None of the three defaults is -1, so a get that left the value unwritten would show up
        // as a mismatch.
        float value = -1.0f;
        EXPECT_EQ(effect.get(i, &value), kEffectOk);
        EXPECT_EQ(value, parameter.defaultval) << "a new effect answers its default";
    }
}

}  // namespace
