// Any bytes as a JSON description: read and decoded, its controls walked
// through a recording interface, reset, and rebuilt as a proxy processor that
// is walked the way the instrument walks its group processor: into the
// parameter table, a path map, the group pairing and the description writer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "dsp/proxy_dsp.h"
#include "json/json_ui.h"
#include "json/json_ui_decoder.h"
#include "params/api_ui.h"
#include "poly/group_ui.h"
#include "support/recording_ui.h"
#include "ui/map_ui.h"

namespace {

// Every failed check ends here. The message goes to stderr and abort raises SIGABRT, which
// libFuzzer reports as a crash and keeps the input for.
[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise of the description decoder: %s\n", promise);
    std::abort();
}

// Compares representations, not values: a NaN matches the identical NaN, which == would reject,
// while 0.0f and -0.0f count as different.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool isInputControlCall(const std::string& op)
{
    return op == "addButton" || op == "addCheckButton" || op == "addVerticalSlider" ||
           op == "addHorizontalSlider" || op == "addNumEntry";
}

// A subset of isInputControlCall: buttons and check buttons are left out, so their zones are never
// compared with an initial value.
bool isSliderCall(const std::string& op)
{
    return op == "addVerticalSlider" || op == "addHorizontalSlider" || op == "addNumEntry";
}

bool isOutputControlCall(const std::string& op)
{
    return op == "addHorizontalBargraph" || op == "addVerticalBargraph";
}

// The end is exclusive, and an empty vector contains no zone.
bool within(const float* zone, const std::vector<float>& zones)
{
    return !zones.empty() && zone >= zones.data() && zone < zones.data() + zones.size();
}

// Zones are compared by address, so two walks match only if they hand out the same storage in the
// same order.
bool sameWalk(const std::vector<RecordedCall>& a, const std::vector<RecordedCall>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].op != b[i].op || a[i].label != b[i].label || a[i].value != b[i].value || a[i].zone != b[i].zone ||
            !sameBits(a[i].init, b[i].init) || !sameBits(a[i].min, b[i].min) || !sameBits(a[i].max, b[i].max) ||
            !sameBits(a[i].step, b[i].step)) {
            return false;
        }
    }
    return true;
}

// The walk hands out every zone of the decoder once, in item order, and each
// slider's zone holds the initial value it was announced with.
void checkWalk(const JSONUIDecoder& decoder, const std::vector<RecordedCall>& calls)
{
    int inputs = 0;
    int outputs = 0;
    int soundfiles = 0;
    for (const RecordedCall& call : calls) {
        if (isInputControlCall(call.op)) {
            // The running count doubles as the expected index: the third input control met must
            // carry the address of inputControlZones[2].
            if (call.zone != &decoder.inputControlZones[static_cast<size_t>(inputs)]) {
                broken("input controls get the decoder's zones in item order");
            }
            if (isSliderCall(call.op) && !sameBits(*call.zone, call.init)) {
                broken("a walked slider's zone holds its announced initial value");
            }
            inputs++;
        } else if (isOutputControlCall(call.op)) {
            if (!within(call.zone, decoder.outputControlZones)) broken("bargraphs get the decoder's zones");
            outputs++;
        } else if (call.op == "addSoundfile") {
            soundfiles++;
        }
    }
    // The loop only judges controls that were announced; comparing the totals also catches ones
    // that were skipped.
    if (inputs != decoder.inputControlCount || outputs != decoder.outputControlCount ||
        soundfiles != decoder.soundfileCount) {
        broken("every described control is announced once");
    }
}

void ignorePanic(float, void*) {}

void walkAsTheInstrumentDoes(proxy_dsp& proxy, size_t announced)
{
    proxy.init(48000);
    RecordingUI metadata;
    proxy.metadata(&metadata);
    // Starting at 1 gives each entry a predecessor and skips lists of zero or one. The strict
    // comparison rejects duplicate keys as well as misordered ones.
    for (size_t i = 1; i < metadata.calls.size(); i++) {
        if (!(metadata.calls[i - 1].label < metadata.calls[i].label)) broken("metadata in ascending key order");
    }

    APIUI table;
    proxy.buildUserInterface(&table);
    if (static_cast<size_t>(table.parameterCount) != announced) broken("every announced control is a parameter");

    MapUI map;
    proxy.buildUserInterface(&map);
    for (const auto& entry : map.zonesByPath) map.setParamValue(entry.first, 0.5f);

    std::unique_ptr<dsp> clone(proxy.clone());
    clone->init(44100);
    float panicZone = 0.0f;
    // Declared after panicZone and clone, so it is destroyed before the zones it was given. Proxy
    // and clone are both walked into this one group.
    GroupUI group(&panicZone, ignorePanic, nullptr);
    proxy.buildUserInterface(&group);
    clone->buildUserInterface(&group);
    // Parameter i is set to i, so the reflection that follows has changed zones to work on.
    for (int i = 0; i < table.parameterCount; i++) table.setParamValue(i, static_cast<float>(i));
    group.reflectChangedZones();

    JSONUI writer(proxy.getNumInputs(), proxy.getNumOutputs());
    proxy.metadata(&writer);
    proxy.buildUserInterface(&writer);
    // Round trip: the written description is decoded afresh, and its walk is checked against the
    // new decoder's own zones and counts, not against the original walk.
    JSONUIDecoder rewritten(writer.JSON(false));
    RecordingUI again;
    rewritten.buildUserInterface(&again);
    checkWalk(rewritten, again.calls);
}

}  // namespace

// Only the C++ stream is silenced; broken prints through stdio, so its message still appears.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The parameter table's malformed-metadata lines would drown the output.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    // The explicit length keeps embedded zero bytes and needs no terminator.
    const std::string text(reinterpret_cast<const char*>(data), size);

    JSONUIDecoder decoder(text);
    RecordingUI first;
    decoder.buildUserInterface(&first);
    checkWalk(decoder, first.calls);

    // The walk left sliders at their initial values, so without this overwrite a reset that did
    // nothing would pass.
    for (float& zone : decoder.inputControlZones) zone = 12345.0f;
    decoder.resetUserInterface();
    // Reads through pointers recorded before the reset, so the reset must refill the zones in
    // place, not reallocate them.
    for (const RecordedCall& call : first.calls) {
        if (isSliderCall(call.op) && !sameBits(*call.zone, call.init)) {
            broken("a reset puts every slider back to its initial value");
        }
    }
    RecordingUI second;
    decoder.buildUserInterface(&second);
    if (!sameWalk(first.calls, second.calls)) broken("walking twice announces the same controls");

    // Soundfiles are not counted, since the total is later compared with the parameter table's:
    // two sliders, a bargraph and a soundfile give 3.
    size_t announced = 0;
    for (const RecordedCall& call : first.calls) {
        if (isInputControlCall(call.op) || isOutputControlCall(call.op)) announced++;
    }
    // The proxy is built from the same text, with the decoder above as the reference for its
    // channel counts.
    proxy_dsp proxy(text);
    if (proxy.getNumInputs() != decoder.numInputs || proxy.getNumOutputs() != decoder.numOutputs) {
        broken("the proxy reports the described channel counts");
    }
    walkAsTheInstrumentDoes(proxy, announced);
    return 0;
}
