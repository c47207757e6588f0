// The C interface, called in any order with any arguments on one or two
// contexts. Host buffers are allocated to their exact size, so the sanitizers
// catch any access beyond what the host handed over; what the host can observe
// is checked against the public header.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "call_script.h"
#include "support/float_bits.h"
#include "zelvo_plugin.h"

namespace {

// The work one input may ask for, so that every input stays quick and the
// fuzzer tries many of them: host samples the harness fills and checks and
// samples the voices render (six channels per voice and frame). The call
// that crosses it is the last.
constexpr long kWorkBudget = 100000;
// Voice initialisations (each resets every voice) and contexts made: making
// a context with voices costs more than most scripts' calls together.
constexpr int kVoiceInitBudget = 10;
constexpr int kContextBudget = 4;

// The harness's own loops over host samples: their coverage tells the fuzzer
// nothing about the plug-in, and tracing their comparisons would cost most of
// an input's time.
#define HARNESS_LOOP __attribute__((no_sanitize("coverage")))

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise of the C interface: %s\n", promise);
    std::abort();
}

struct Context {
    ZelvoContext* handle = nullptr;
    int blockSize = 0;
    int voices = 0;
    int sampleRate = 0;

    int parameterCount() const { return Zelvo_parameterCount(voices); }

    void create(int newBlockSize, int newVoices)
    {
        Zelvo_delete(handle);
        blockSize = newBlockSize;
        voices = newVoices;
        sampleRate = 0;
        handle = Zelvo_contextNew(blockSize, voices);
        if (handle == nullptr) broken("a context is made while memory lasts");
    }
};

HARNESS_LOOP void fillInput(std::vector<float>& input, bool wild)
{
    for (size_t i = 0; i < input.size(); i++) {
        input[i] = wild && i % 97 == 0 ? NAN : static_cast<float>(i % 17) / 8.0f - 1.0f;
    }
}

HARNESS_LOOP void checkOutput(const std::vector<float>& after, const std::vector<float>& before, int processed,
                              int channels)
{
    const size_t heard = static_cast<size_t>(processed) * static_cast<size_t>(channels);
    for (size_t i = heard; i < after.size(); i++) {
        if (floatBits(after[i]) != floatBits(before[i])) broken("host frames beyond the processed ones stay untouched");
    }
    for (size_t i = 0; i < heard; i++) {
        if (static_cast<int>(i % static_cast<size_t>(channels)) >= 6 && after[i] != 0.0f) {
            broken("host channels beyond the six outputs are silent");
        }
    }
}

// Returns the work it took.
long process(Context& context, call_script::Reader& in)
{
    const int frames = in.frames();
    const int channels = in.channels();
    const uint8_t flags = in.byte();
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    std::vector<float> input(samples);
    fillInput(input, flags & call_script::kWildInput);
    std::vector<float> output(samples, -7.0f);
    const std::vector<float> before = (flags & call_script::kInPlace) ? input : output;
    float* out = (flags & call_script::kInPlace) ? input.data() : output.data();
    float* inBuffer = (flags & call_script::kNullInput) ? nullptr : input.data();
    float* outBuffer = (flags & call_script::kNullOutput) ? nullptr : out;
    Zelvo_process(context.handle, inBuffer, outBuffer, frames, channels);

    const bool nothing = inBuffer == nullptr || outBuffer == nullptr || context.blockSize < 1;
    const int processed = nothing ? 0 : std::min(frames, context.blockSize);
    checkOutput((flags & call_script::kInPlace) ? input : output, before, processed, channels);
    return static_cast<long>(samples) + frames + 6L * processed * std::max(context.voices, 1);
}

void checkParameter(const Context& context, int index, const float* written)
{
    const bool inTable = index >= 0 && index < context.parameterCount();
    const float value = Zelvo_getParameterValue(context.handle, index);
    if (!inTable && floatBits(value) != 0u) broken("a parameter outside the table reads 0");
    if (inTable && written != nullptr && floatBits(value) != floatBits(*written)) {
        broken("a parameter reads back what was written");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    call_script::Reader in(data, size);
    Context contexts[2];
    const int count = 1 + in.byte() % 2;
    for (int i = 0; i < count; i++) {
        const int blockSize = in.blockSize();
        contexts[i].create(blockSize, in.voices());
    }
    long work = 0;
    int inits = 0;
    int made = count;
    for (size_t call = 0; call < call_script::kMaxCalls && !in.done() && work < kWorkBudget; call++) {
        const uint8_t code = in.byte();
        Context& context = contexts[(code & 1) % count];
        ZelvoContext* c = context.handle;
        switch (static_cast<call_script::Op>((code >> 1) % call_script::OpCount)) {
        case call_script::Init: {
            const int rate = in.i32();
            inits += 1 + std::max(context.voices, 0);
            if (inits > kVoiceInitBudget) break;
            context.sampleRate = rate;
            Zelvo_contextInit(c, rate);
            break;
        }
        case call_script::Process:
            work += process(context, in);
            break;
        case call_script::SetParameter: {
            const int index = in.i32();
            const float value = in.f32();
            Zelvo_setParameterValue(c, index, value);
            checkParameter(context, index, &value);
            break;
        }
        case call_script::GetParameter:
            checkParameter(context, in.i32(), nullptr);
            break;
        case call_script::GetRange: {
            const int index = in.i32();
            const float min = Zelvo_getParamMin(c, index);
            const float max = Zelvo_getParamMax(c, index);
            const bool inTable = index >= 0 && index < context.parameterCount();
            if (inTable && !(min < max)) broken("every parameter has a range");
            if (!inTable && (floatBits(min) != 0u || floatBits(max) != 0u)) broken("a range outside the table reads 0");
            break;
        }
        case call_script::KeyOn: {
            const int channel = in.i32();
            const int pitch = in.i32();
            Zelvo_keyOn(c, channel, pitch, in.i32());
            break;
        }
        case call_script::KeyOff: {
            const int channel = in.i32();
            const int pitch = in.i32();
            Zelvo_keyOff(c, channel, pitch, in.i32());
            break;
        }
        case call_script::CtrlChange: {
            const int channel = in.i32();
            const int controller = in.i32();
            Zelvo_ctrlChange(c, channel, controller, in.i32());
            break;
        }
        case call_script::AllNotesOff:
            Zelvo_allNotesOff(c, in.byte() & 1);
            break;
        case call_script::Queries:
            if (Zelvo_getNumInputChannels(c) != 6 || Zelvo_getNumOutputChannels(c) != 6) {
                broken("six inputs and six outputs");
            }
            if (Zelvo_getSampleRate(c) != context.sampleRate) broken("the sample rate of the last init");
            break;
        case call_script::Recreate: {
            const int blockSize = in.blockSize();
            const int voices = in.voices();
            if (++made > kContextBudget) break;
            context.create(blockSize, voices);
            break;
        }
        case call_script::Panic:
            Zelvo_setParameterValue(c, Zelvo_parameterIndex(context.voices, ZELVO_PARAMETER_PANIC), 1.0f);
            break;
        case call_script::OpCount:
            break;
        }
    }
    for (int i = 0; i < count; i++) Zelvo_delete(contexts[i].handle);
    return 0;
}
