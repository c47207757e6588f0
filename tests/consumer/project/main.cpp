// Uses the plug-in as a host does: creates a one-voice context, reads the
// range of "freq", plays a note over one block of constant input and checks
// that a bounded, non-silent sine comes out.
#include "zelvo_plugin.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int failures = 0;

void expect(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "consumer: %s\n", what);
        ++failures;
    }
}

} // namespace

int main()
{
    const int frames = 512;
    const int channels = 2;
    ZelvoContext* context = Zelvo_contextNew(frames, 1);
    expect(context != nullptr, "no context");
    if (context == nullptr) return 1;
    Zelvo_contextInit(context, 48000);

    expect(Zelvo_getSampleRate(context) == 48000, "sample rate is not 48000");
    expect(Zelvo_getNumOutputChannels(context) == 6, "the instrument does not have 6 outputs");
    expect(Zelvo_getParamMin(context, 0) == 20.0f, "\"freq\" does not start at 20 Hz");
    expect(Zelvo_getParamMax(context, 0) == 24000.0f, "\"freq\" does not end at 24000 Hz");

    Zelvo_keyOn(context, 0, 69, 100);
    std::vector<float> in(frames * channels, 1.0f);
    std::vector<float> out(frames * channels, NAN);
    Zelvo_process(context, in.data(), out.data(), frames, channels);
    float peak = 0.0f;
    bool finite = true;
    // An int index against size() on purpose: were the plug-in's -Wall to
    // reach this project, -Werror would reject the comparison.
    for (int i = 0; i < out.size(); ++i) {
        finite = finite && std::isfinite(out[i]);
        peak = std::fmax(peak, std::fabs(out[i]));
    }
    expect(finite, "the output holds a sample that is not a finite number");
    expect(peak > 0.0f && peak <= 1.0f, "the output peak is not within (0, 1]");

    Zelvo_delete(context);
    if (failures == 0) std::printf("consumer: peak %g over %d frames\n", peak, frames);
    return failures == 0 ? 0 : 1;
}
