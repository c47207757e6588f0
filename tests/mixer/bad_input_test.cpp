// Whatever the host hands the effect, the answer is defined: an error status
// or false, a result of the plain rules, never a crash or a write past the
// block. Each case prints its result.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mixer_session.h"
#include "support/float_bits.h"

namespace {

// Hands the note exports and the effect's callbacks ids, states, buffers, rates and values that a
// host should not send, and checks each answer. A global test environment records the exports'
// answers before the first test creates an effect, and the first test checks that record. The
// callbacks are tried through a table of cases that run in order on one live effect, each folding
// its status and extra checks into a single number. The last tests drive a MixerSession with
// non-finite parameters and an oversized block. An effect starts on id 1, so the tests that send
// notes there count on it being the only one.
const ZelvoMixerApi& api()
{
    return mixerLibrary();
}

// NaN equals nothing, itself included, so a value read back is tested with std::isnan and not with
// ==.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// Every note export once with one id, and the count: what each answered.
std::string everyCallWith(int id)
{
    // Six letters, T for taken and f for refused, then the count in decimal: "TTTTTT1" means that
    // all six calls were taken and one effect holds the id.
    std::string answers;
    answers += api().ZelvoMixer_keyOn(id, 60, 100) ? 'T' : 'f';
    answers += api().ZelvoMixer_keyOff(id, 60) ? 'T' : 'f';
    answers += api().ZelvoMixer_allNotesOff(id, true) ? 'T' : 'f';
    answers += api().ZelvoMixer_keyOnAt(id, 10, 60, 100) ? 'T' : 'f';
    answers += api().ZelvoMixer_keyOffAt(id, 10, 60) ? 'T' : 'f';
    answers += api().ZelvoMixer_allNotesOffAt(id, 10, false) ? 'T' : 'f';
    answers += std::to_string(api().ZelvoMixer_instanceCount(id));
    return answers;
}

// Only 1 is ever held by an effect while these are tried; the other five must be refused even
// then.
const int kIds[] = {1, 0, -1, INT_MIN, 1001, INT_MAX};

// The calls made before this process has created any effect, recorded by
// an environment that runs before every test.
std::vector<std::string> answersBeforeAnyEffect;

// Registered while globals are initialised; googletest then owns the object and runs SetUp before
// the first test, whatever order or filter the tests run with.
class BeforeAnyEffect : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (int id : kIds) answersBeforeAnyEffect.push_back(everyCallWith(id));
    }
};
::testing::Environment* const beforeAnyEffect = ::testing::AddGlobalTestEnvironment(new BeforeAnyEffect);

TEST(MixerBadInput, every_note_call_before_any_effect_exists_answers_false_and_a_count_of_0)
{
    // The loop below indexes the record by position in kIds, so a record of another length has to
    // stop the test here.
    ASSERT_EQ(answersBeforeAnyEffect.size(), std::size(kIds));
    for (size_t i = 0; i < std::size(kIds); i++) {
        std::printf("bad input: every ZelvoMixer_* call before any effect, id %d: %s\n", kIds[i],
                    answersBeforeAnyEffect[i].c_str());
        EXPECT_EQ(answersBeforeAnyEffect[i], "ffffff0") << "id " << kIds[i];
    }
}

TEST(MixerBadInput, every_note_call_with_an_id_no_effect_can_hold_or_after_release_answers_false)
{
    std::unique_ptr<HostedEffect> effect(new HostedEffect(48000, 64));
    for (int id : kIds) {
        const std::string answers = everyCallWith(id);
        std::printf("bad input: every ZelvoMixer_* call with a live effect on id 1, id %d: %s\n", id, answers.c_str());
        EXPECT_EQ(answers, id == 1 ? "TTTTTT1" : "ffffff0") << "id " << id;
    }
    // Released by hand, not by the destructor, so that the status can be checked and the id tried
    // again straight afterwards.
    ASSERT_EQ(effect->release(), kEffectOk);
    const std::string afterRelease = everyCallWith(1);
    std::printf("bad input: every ZelvoMixer_* call on id 1 after its release: %s\n", afterRelease.c_str());
    EXPECT_EQ(afterRelease, "ffffff0");
}

// One case of the table: what it does, what it answers, what it must answer.
struct Case {
    const char* name;
    // Gives the status alone, a sum of statuses, or a status moved up one decimal digit for each
    // extra check, with 1 for a check that held. So kEffectUnsupported * 10 + 1 reads as refused,
    // with the output silent.
    std::function<int()> call;
    int expected;
};

// The checks each case makes beyond its status: the block's buffers are
// read as `out`, with a guard past its end.
struct Buffers {
    // Also the block size the effect is created with; the table's literal 64 has to agree with it.
    static constexpr uint32_t kFrames = 64;
    static constexpr float kGuard = 123.0f;
    std::vector<float> in = std::vector<float>(kFrames * 2, 0.5f);
    // Room for 64 stereo frames, samples 0 to 127, followed by 16 guard values at 128 to 143.
    std::vector<float> out = std::vector<float>(kFrames * 2 + 16, kGuard);

    bool guardKept() const
    {
        for (size_t i = kFrames * 2; i < out.size(); i++) {
            if (out[i] != kGuard) return false;
        }
        return true;
    }
    // Goes by the bits, since a comparison with 0.0f would let a negative zero through as well.
    bool silent(uint32_t frames, int channels) const
    {
        for (size_t i = 0; i < static_cast<size_t>(frames) * channels; i++) {
            if (floatBits(out[i]) != 0) return false;
        }
        return true;
    }
};

// The cases share the effect, the buffers, value and text, so their order matters: a case that
// needs a certain start sets it up itself, and one that changes the Instance puts it back.
TEST(MixerBadInput, each_bad_call_on_the_callbacks_gets_its_defined_answer)
{
    const EffectDefinition& d = mixerDefinition();
    HostedEffect effect(48000, Buffers::kFrames);
    ASSERT_EQ(effect.createStatus(), kEffectOk);
    ASSERT_TRUE(api().ZelvoMixer_keyOn(1, 69, 100));  // sounding, so that silence means something
    Buffers b;
    // Gives foreign a pointer that is neither null nor dangling, yet was never handed out by the
    // library.
    int notOurs = 0;
    // A copy, so that effect.state keeps its real effect data for the other cases.
    EffectState foreign = effect.state;
    foreign.effectdata = &notOurs;
    EffectState empty = effect.state;
    empty.effectdata = nullptr;
    float value = 0.0f;
    // All four characters are known, so an empty text written here changes the first and must
    // leave the 'y' after it alone.
    char text[4] = "xyz";

    const Case cases[] = {
        {"process with a null state", [&] { return d.process(nullptr, b.in.data(), b.out.data(), 64, 2, 2); },
         kEffectUnsupported},
        {"process with null effect data",
         [&] { return d.process(&empty, b.in.data(), b.out.data(), 64, 2, 2) * 10 + b.silent(64, 2); },
         kEffectUnsupported * 10 + 1},
        {"process with effect data not of this library",
         [&] { return d.process(&foreign, b.in.data(), b.out.data(), 64, 2, 2) * 10 + b.silent(64, 2); },
         kEffectUnsupported * 10 + 1},
        {"process with a null input", [&] { return d.process(&effect.state, nullptr, b.out.data(), 64, 2, 2); },
         kEffectUnsupported},
        {"process with a null output", [&] { return d.process(&effect.state, b.in.data(), nullptr, 64, 2, 2); },
         kEffectUnsupported},
        {"process with 0 or negative channels",
         [&] {
             return d.process(&effect.state, b.in.data(), b.out.data(), 64, 0, 0) +
                    d.process(&effect.state, b.in.data(), b.out.data(), 64, -2, -2);
         },
         2 * kEffectUnsupported},
        {"process with 2 in and 1 out channels: zeros",
         [&] { return d.process(&effect.state, b.in.data(), b.out.data(), 64, 2, 1) * 10 + b.silent(64, 1); },
         kEffectOk * 10 + 1},
        {"process of length 0: nothing written",
         [&] {
             // Earlier cases have written to the front of the buffer; filled with the guard value
             // again, out[0] shows whether a call of length 0 wrote anything.
             b.out.assign(b.out.size(), Buffers::kGuard);
             return d.process(&effect.state, b.in.data(), b.out.data(), 0, 2, 2) * 10 + (b.out[0] == Buffers::kGuard);
         },
         kEffectOk * 10 + 1},
        {"process of the block size: nothing past it written",
         [&] {
             // The digits are status, guard kept and output not silent. The last one depends on
             // the note sent before the table still sounding.
             return d.process(&effect.state, b.in.data(), b.out.data(), 64, 2, 2) * 100 + b.guardKept() * 10 +
                    !b.silent(64, 2);
         },
         kEffectOk * 100 + 11},
        {"setfloatparameter NaN and infinities on freq and volume (stored as given)",
         [&] {
             int status = d.setfloatparameter(&effect.state, 1, kNaN);
             status += d.setfloatparameter(&effect.state, 2, kInfinity);
             status += d.getfloatparameter(&effect.state, 1, &value, nullptr);
             // Saved now because the next read overwrites value.
             const bool nan = std::isnan(value);
             status += d.getfloatparameter(&effect.state, 2, &value, nullptr);
             return status * 100 + nan * 10 + (value == kInfinity);
         },
         kEffectOk * 100 + 11},
        {"setfloatparameter NaN on Instance: id 0",
         [&] {
             const int status = d.setfloatparameter(&effect.state, 3, kNaN);
             d.getfloatparameter(&effect.state, 3, &value, nullptr);
             // The middle term is 1 when the Instance reads back as 0, and the keyOn must add
             // nothing: were id 0 able to take a note, the sum would be one too high.
             const int answer = status * 10 + (value == 0.0f) + api().ZelvoMixer_keyOn(0, 60, 100);
             d.setfloatparameter(&effect.state, 3, 1.0f);
             return answer;
         },
         kEffectOk * 10 + 1},
        {"setfloatparameter on index 4 and -1",
         [&] { return d.setfloatparameter(&effect.state, 4, 1.0f) + d.setfloatparameter(&effect.state, -1, 1.0f); },
         2 * kEffectUnsupported},
        {"getfloatparameter on index 4", [&] { return d.getfloatparameter(&effect.state, 4, &value, text); },
         kEffectUnsupported},
        {"getfloatparameter with null value and text",
         [&] { return d.getfloatparameter(&effect.state, 0, nullptr, nullptr); }, kEffectOk},
        {"getfloatparameter writes only an empty text",
         [&] { return d.getfloatparameter(&effect.state, 0, &value, text) * 10 + (text[0] == '\0' && text[1] == 'y'); },
         kEffectOk * 10 + 1},
        {"setfloatparameter, getfloatparameter, reset with a null state",
         [&] {
             return d.setfloatparameter(nullptr, 0, 1.0f) + d.getfloatparameter(nullptr, 0, &value, text) +
                    d.reset(nullptr);
         },
         3 * kEffectUnsupported},
        {"setfloatparameter, reset, release with foreign effect data",
         [&] { return d.setfloatparameter(&foreign, 0, 1.0f) + d.reset(&foreign) + d.release(&foreign); },
         3 * kEffectUnsupported},
        {"getfloatbuffer", [&] { return d.getfloatbuffer(&effect.state, "Spectrum", b.out.data(), 16); },
         kEffectUnsupported},
        {"create with a null state", [&] { return d.create(nullptr); }, kEffectUnsupported},
        {"create at sample rate 0",
         [&] {
             EffectState state = effect.state;
             state.samplerate = 0;
             // Starts out non-null, so a null found here can only have been put there by create.
             state.effectdata = &notOurs;
             return d.create(&state) * 10 + (state.effectdata == nullptr);
         },
         kEffectUnsupported * 10 + 1},
        {"create at a sample rate above INT_MAX",
         [&] {
             EffectState state = effect.state;
             // Fits an unsigned 32-bit rate but exceeds INT_MAX, 2147483647, so it would not
             // survive a conversion to int.
             state.samplerate = 3000000000u;
             return d.create(&state);
         },
         kEffectUnsupported},
        {"release with a null state", [&] { return d.release(nullptr); }, kEffectUnsupported},
        {"release twice",
         [&] {
             HostedEffect other(48000, 64);
             EffectState copy = other.state;
             return other.release() * 10 + d.release(&copy);
         },
         kEffectOk * 10 + kEffectUnsupported},
    };
    // The result is printed before it is checked, and a mismatch does not stop the cases after it.
    for (const Case& c : cases) {
        const int answer = c.call();
        std::printf("bad input: %s: %d (expected %d)\n", c.name, answer, c.expected);
        EXPECT_EQ(answer, c.expected) << c.name;
    }
}

// NaN and infinite values reach the plain context as given: the effect plays
// what a plain context with the same values plays, at the same frames.
TEST(MixerBadInput, nan_and_infinite_parameter_values_play_as_on_a_plain_context)
{
    for (const float value : {kNaN, kInfinity, -kInfinity}) {
        // Stops short of index 3, the Instance, whose NaN case is in the table above.
        for (int index = 0; index < 3; index++) {
            SCOPED_TRACE(std::to_string(index) + " = " + std::to_string(value));
            // A new session for each of the nine pairs, so no NaN left in one effect's state
            // reaches the next pair.
            MixerSession session(48000, 64, 2);
            session.add();
            session.keyOn(1, 69, 100);
            // The note already sounds when the value changes; of the two blocks after the change,
            // the second starts from whatever state the first left behind.
            session.block(64);
            session.setParameter(0, index, value);
            session.block(64);
            session.block(64);
        }
    }
}

// A block longer than the block size is sliced, never run past the
// context's buffers: sample for sample the plain context cut in slices.
TEST(MixerBadInput, a_block_far_longer_than_the_block_size_is_played_in_slices)
{
    MixerSession session(48000, 32, 2);
    const int effect = session.add();
    // Tick 100 is frame 4 of the fourth slice (3 * 32 + 4), so the note has to land inside a later
    // slice and not at the block's start.
    session.keyOnAt(1, 100, 69, 100);
    // 1283 frames: 40 full slices of 32 and a last one of 3.
    session.block(32 * 40 + 3);
    // Two silent outputs would match as well, so the note must be heard for the comparison to mean
    // anything.
    EXPECT_GT(session.soundingSamples(effect), 0);
}

}  // namespace
