/*
 * Drives one plug-in context through its entry points with random host behaviour and turns each
 * broken expectation into a finding. A block goes out between guard samples; comparing the buffers
 * with copies taken before the call shows which samples were written, and those are then held
 * against the gain bound. wildParameters carries over from block to block and lifts the bound
 * until the next init(). The methods do not test the handle, so valid() must be asked before any
 * of them is used.
 */
#include "checked_context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host_values.h"

namespace {

// Guard samples before and after every host buffer.
constexpr size_t kGuard = 32;
// A pattern no processed sample can carry by accident.
constexpr uint32_t kSentinelBits = 0x7fa5a5a5u;

// Copies the bytes because reading a float through an integer pointer breaks the aliasing rules.
// The bits tell 0 from -0 and one NaN from another.
uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The pattern is a NaN, which is unequal even to itself, so it can only be found by its bits.
float sentinel()
{
    float value;
    std::memcpy(&value, &kSentinelBits, sizeof value);
    return value;
}

std::string text(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// NaNs match whatever their payload, but 0 and -0 do not match.
bool sameValue(float a, float b)
{
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

struct Range {
    float min;
    float max;
};

// The parameter list the public header documents.
Range documentedRange(int voices, int index)
{
    if (index == Zelvo_parameterIndex(voices, ZELVO_PARAMETER_PANIC)) return {0.0f, 1.0f};
    if (index == Zelvo_parameterIndex(voices, ZELVO_PARAMETER_FREQ)) return {20.0f, 24000.0f};
    // Any other index is taken for a volume, so callers must pass one inside the table.
    return {-96.0f, 0.0f};
}

}  // namespace

// A failed creation is reported, not thrown: the object then exists with a null handle and valid()
// answers false.
CheckedContext::CheckedContext(const ZelvoPluginApi& api, const GainBound& bound, Findings& findings,
                               int blockSize, int voices, const std::string& where)
    : where(where),
      api(api),
      bound(bound),
      findings(findings),
      handle(nullptr),
      blockSize(blockSize),
      voices(voices),
      parameterCount(Zelvo_parameterCount(voices))
{
    handle = api.Zelvo_contextNew(blockSize, voices);
    findings.calls++;
    findings.contexts++;
    if (handle == nullptr) {
        finding("Zelvo_contextNew(" + std::to_string(blockSize) + ", " + std::to_string(voices) +
                ") gave no context");
        return;
    }
    // sampleRate is still 0 at this point, so a context must report rate 0 until init() is called.
    checkQueries();
    checkParameterTable();
}

CheckedContext::~CheckedContext()
{
    api.Zelvo_delete(handle);
    findings.calls++;
}

void CheckedContext::checkParameterTable()
{
    for (int index = 0; index < parameterCount; index++) {
        const Range expected = documentedRange(voices, index);
        const float min = api.Zelvo_getParamMin(handle, index);
        const float max = api.Zelvo_getParamMax(handle, index);
        findings.calls += 2;
        if (!sameValue(min, expected.min) || !sameValue(max, expected.max)) {
            finding("parameter " + std::to_string(index) + " has range " + text(min) + ".." + text(max) +
                    ", the header documents " + text(expected.min) + ".." + text(expected.max));
        }
    }
    // Just past the table, and far away: the getters answer 0.
    for (int index : {parameterCount, parameterCount + 1, -1, 1 << 24}) {
        const float values[] = {api.Zelvo_getParamMin(handle, index), api.Zelvo_getParamMax(handle, index),
                                api.Zelvo_getParameterValue(handle, index)};
        findings.calls += 3;
        for (float value : values) {
            if (!sameValue(value, 0.0f)) {
                finding("a getter at index " + std::to_string(index) + " outside the table answered " +
                        text(value) + ", not 0");
            }
        }
    }
}

// Channel counts must be six before and after init() alike, while the rate must match the last one
// passed.
void CheckedContext::checkQueries()
{
    const int inputs = api.Zelvo_getNumInputChannels(handle);
    const int outputs = api.Zelvo_getNumOutputChannels(handle);
    const int rate = api.Zelvo_getSampleRate(handle);
    findings.calls += 3;
    if (inputs != 6 || outputs != 6) {
        finding("channel counts " + std::to_string(inputs) + "/" + std::to_string(outputs) + ", not 6/6");
    }
    if (rate != sampleRate) {
        finding("sample rate " + std::to_string(rate) + " after init at " + std::to_string(sampleRate));
    }
}

void CheckedContext::init(int rate)
{
    api.Zelvo_contextInit(handle, rate);
    findings.calls++;
    // Set before checkQueries(), which expects exactly this rate back, even a zero or negative
    // one.
    sampleRate = rate;
    wildParameters = false;
    checkQueries();
}

// The counts must not be negative, since their product sizes the buffers; processNegative() covers
// those. Zero is fine and leaves just the guards.
void CheckedContext::process(RandomSource& random, int frames, int channels, bool wild, bool inPlace)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    std::vector<float> input(samples + 2 * kGuard, sentinel());
    bool wildInput = false;
    for (size_t i = kGuard; i < kGuard + samples; i++) {
        input[i] = wild && random.chance(0.01) ? host_values::wildSample(random) : host_values::tameSample(random);
        // Negated so that NaN, which fails every comparison, counts as wild. The drawn value
        // decides, because a wild draw may still be tame.
        if (!(std::fabs(input[i]) <= 1.0f)) wildInput = true;
    }
    const std::vector<float> inputBefore = input;
    std::vector<float> output = inPlace ? input : std::vector<float>(input.size(), sentinel());
    const std::vector<float> outputBefore = output;

    float* out = output.data() + kGuard;
    float* in = inPlace ? out : input.data() + kGuard;
    api.Zelvo_process(handle, in, out, frames, channels);
    findings.calls++;
    findings.blocks++;

    const std::string block = std::to_string(frames) + " frames x " + std::to_string(channels) +
                              " channels, block size " + std::to_string(blockSize) + ", " +
                              std::to_string(voices) + " voices" + (inPlace ? ", in place" : "");
    if (!inPlace && firstDifference(inputBefore, input) >= 0) {
        finding("the input buffer was written at sample " +
                std::to_string(firstDifference(inputBefore, input) - static_cast<long>(kGuard)) + " (" + block +
                ")");
    }
    // At most one block size is expected to be processed: 600 frames at block size 512 leave 88
    // untouched, and a size below 1 leaves all of them.
    const int processed = blockSize >= 1 ? std::min(frames, blockSize) : 0;
    checkOutput(outputBefore, output, channels, processed, wildInput, inPlace, block);
}

// Compares bits because the NaN sentinels would differ from themselves as floats. Returns -1 when
// all match; b must be at least as long as a.
long CheckedContext::firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); i++) {
        if (bitsOf(a[i]) != bitsOf(b[i])) return static_cast<long>(i);
    }
    return -1;
}

// Returns at the first broken rule, so a ruined block adds one finding here instead of thousands.
void CheckedContext::checkOutput(const std::vector<float>& before, const std::vector<float>& after, int channels,
                                 int processed, bool wildInput, bool inPlace, const std::string& block)
{
    // For 100 processed frames on 2 channels this is 32 + 200 = 232: indices 32 to 231 must be
    // written, all others left alone.
    const size_t firstUntouched = kGuard + static_cast<size_t>(processed) * static_cast<size_t>(channels);
    // Without voices the limit is 0, so only silence passes.
    const double limit = bound.mixLimit(voices);
    for (size_t i = 0; i < after.size(); i++) {
        const long sample = static_cast<long>(i) - static_cast<long>(kGuard);
        if (i < kGuard || i >= firstUntouched) {
            if (bitsOf(after[i]) != bitsOf(before[i])) {
                finding("sample " + std::to_string(sample) + " outside the " + std::to_string(processed) +
                        " processed frames was written (" + block + ")");
                return;
            }
            continue;
        }
        // channels is above 0 here: with none, firstUntouched equals kGuard and every index has
        // taken the branch above.
        const int channel = static_cast<int>(sample % channels);
        const float value = after[i];
        // Applies to wild blocks too. -0 passes as silence, while NaN fails because it equals
        // nothing.
        if (channel >= 6 && !(value == 0.0f)) {
            finding("host channel " + std::to_string(channel) + " beyond the instrument's outputs carries " +
                    text(value) + ", not silence (" + block + ")");
            return;
        }
        // In place, an unwritten sample still holds its input and cannot be told from a processed
        // one.
        if (!inPlace && bitsOf(value) == kSentinelBits) {
            finding("processed sample " + std::to_string(sample) + " was not written (" + block + ")");
            return;
        }
        if (wildInput || wildParameters) continue;
        if (voices > 0) findings.loudestPerVoice = std::max(findings.loudestPerVoice, static_cast<double>(std::fabs(value)) / voices);
        // NaN is never greater than the limit, so it needs the isfinite test.
        if (!std::isfinite(value) || std::fabs(value) > limit) {
            finding("sample " + std::to_string(sample) + " is " + text(value) + ", beyond the bound " + text(limit) +
                    " for inputs within +-1 and parameters within range (" + block + ")");
            return;
        }
    }
}

void CheckedContext::processWithNullBuffer(RandomSource& random, int frames, int channels)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels) + 2 * kGuard;
    std::vector<float> buffer(samples, sentinel());
    // Fills the guards as well; whichever pointer is not null gets this buffer, and none of it may
    // change.
    for (float& sample : buffer) sample = host_values::tameSample(random);
    const std::vector<float> before = buffer;
    const bool nullInput = random.chance(0.5);
    float* data = buffer.data() + kGuard;
    api.Zelvo_process(handle, nullInput ? nullptr : data, nullInput ? data : nullptr, frames, channels);
    findings.calls++;
    findings.blocks++;
    if (firstDifference(before, buffer) >= 0) {
        finding(std::string("a block with a null ") + (nullInput ? "input" : "output") + " buffer wrote the other");
    }
}

void CheckedContext::processNegative(RandomSource& random)
{
    static const int negative[] = {-1, -2, -4096, INT32_MIN};
    // One count is negative, the other an ordinary draw.
    const bool negativeFrames = random.chance(0.5);
    const int frames = negativeFrames ? random.pick(negative) : host_values::frames(random);
    const int channels = negativeFrames ? host_values::channels(random) : random.pick(negative);
    // Room for what a plug-in that misread the counts might touch first.
    std::vector<float> input(4096 + 2 * kGuard, 0.25f);
    std::vector<float> output(input.size(), sentinel());
    const std::vector<float> before = output;
    api.Zelvo_process(handle, input.data() + kGuard, output.data() + kGuard, frames, channels);
    findings.calls++;
    findings.blocks++;
    if (firstDifference(before, output) >= 0) {
        finding("a block of " + std::to_string(frames) + " frames x " + std::to_string(channels) +
                " channels wrote the host's buffer");
    }
}

void CheckedContext::setParameter(RandomSource& random)
{
    const int index = host_values::parameterIndex(random, parameterCount);
    const bool inTable = index >= 0 && index < parameterCount;
    float value;
    if (inTable) {
        const Range range = documentedRange(voices, index);
        value = random.chance(0.75) ? host_values::valueWithin(random, range.min, range.max)
                                    : host_values::valueOutside(random, range.min, range.max);
        // NaN counts as wild here too. A later value within range does not clear the flag.
        if (!(value >= range.min && value <= range.max)) wildParameters = true;
    } else {
        value = random.chance(0.5) ? host_values::valueOutside(random, 0.0f, 1.0f) : 1.0f;
    }
    api.Zelvo_setParameterValue(handle, index, value);
    const float readBack = api.Zelvo_getParameterValue(handle, index);
    findings.calls += 2;
    // Inside the table even an out-of-range value or NaN must read back as written, not clamped.
    const float expected = inTable ? value : 0.0f;
    if (!sameValue(readBack, expected)) {
        finding("parameter " + std::to_string(index) + " set to " + text(value) + " reads back " + text(readBack) +
                (inTable ? "" : " (outside the table: 0 expected)"));
    }
}

void CheckedContext::pressPanic(RandomSource& random)
{
    const int panic = Zelvo_parameterIndex(voices, ZELVO_PARAMETER_PANIC);
    // Negative when this voice count has no Panic parameter.
    if (panic < 0) return;
    api.Zelvo_setParameterValue(handle, panic, 1.0f);
    findings.calls++;
    // Pressed and released between blocks, or left pressed for a while.
    if (random.chance(0.5)) {
        api.Zelvo_setParameterValue(handle, panic, 0.0f);
        findings.calls++;
    }
}

// Pitches, velocities and channels may be far out of range, yet wildParameters stays as it is:
// later blocks are still held to the gain bound.
void CheckedContext::noteStorm(RandomSource& random, int events)
{
    for (int i = 0; i < events; i++) {
        const int channel = host_values::channel(random);
        const int pitch = host_values::noteNumber(random);
        const int velocity = host_values::noteNumber(random);
        if (random.chance(0.55)) {
            api.Zelvo_keyOn(handle, channel, pitch, velocity);
        } else {
            api.Zelvo_keyOff(handle, channel, pitch, velocity);
        }
        findings.calls++;
    }
}

void CheckedContext::controller(RandomSource& random)
{
    api.Zelvo_ctrlChange(handle, host_values::channel(random), host_values::controller(random),
                         host_values::noteNumber(random));
    findings.calls++;
}

// Checks nothing itself; any effect is judged only through the output of later blocks.
void CheckedContext::allNotesOff(bool hard)
{
    api.Zelvo_allNotesOff(handle, hard);
    findings.calls++;
}
