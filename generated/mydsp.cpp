#include "generated/mydsp.h"

#include <algorithm>
#include <cmath>

float mydsp::sineTable[mydsp::kTableSize + 1];

void mydsp::classInit()
{
    for (int i = 0; i < kTableSize; i++) {
        sineTable[i] = sinf(static_cast<float>(i) * 9.58738019e-05f);
    }
    // sinf of the single-precision 2*pi.
    sineTable[kTableSize] = 1.7484555e-07f;
}

void mydsp::init(int rate)
{
    classInit();
    instanceInit(rate);
}

void mydsp::instanceInit(int rate)
{
    instanceConstants(rate);
    instanceResetUserInterface();
    instanceClear();
}

void mydsp::instanceConstants(int rate)
{
    sampleRate = rate;
    samplePeriod = 1.0f / std::min(192000.0f, static_cast<float>(std::max(1, sampleRate)));
}

void mydsp::instanceResetUserInterface()
{
    volumeZone = -24.0f;
    freqZone = 1000.0f;
}

void mydsp::instanceClear()
{
    gainState[0] = gainState[1] = 0.0f;
    freqState[0] = freqState[1] = 0.0f;
    phaseState[0] = phaseState[1] = 0.0f;
}

void mydsp::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("Oscillator");
    ui->declare(&freqZone, "unit", "Hz");
    ui->addHorizontalSlider("freq", &freqZone, 1000.0f, 20.0f, 24000.0f, 1.0f);
    ui->declare(&volumeZone, "unit", "dB");
    ui->addHorizontalSlider("volume", &volumeZone, -24.0f, -96.0f, 0.0f, 0.1f);
    ui->closeBox();
}

void mydsp::metadata(Meta* m)
{
    m->declare("author", "Zelvo Audio");
    m->declare("basics_lib_name", "Zelvo Basic Element Library");
    m->declare("basics_lib_version", "0.1");
    m->declare("compilation_options", "-single -scal -I libraries/ -I project/ -lang wasm");
    m->declare("copyright", "Copyright (C) 2026 Zelvo Audio");
    m->declare("filename", "kavrel.dsp");
    m->declare("library_path", "ZelvoDSP");
    m->declare("license", "BSD");
    m->declare("maths_lib_author", "Zelvo Audio");
    m->declare("maths_lib_copyright", "Zelvo Audio");
    m->declare("maths_lib_license", "LGPL with exception");
    m->declare("maths_lib_name", "Zelvo Math Library");
    m->declare("maths_lib_version", "2.1");
    m->declare("name", "kavrel");
    m->declare("oscillators_lib_name", "Zelvo Oscillator Library");
    m->declare("oscillators_lib_version", "0.0");
    m->declare("signals_lib_name", "Zelvo Signal Routing Library");
    m->declare("signals_lib_version", "0.0");
    m->declare("version", "1.1");
}

int mydsp::getInputRate(int channel)
{
    return (channel >= 0 && channel < 6) ? 1 : -1;
}

int mydsp::getOutputRate(int channel)
{
    return (channel >= 0 && channel < 6) ? 1 : -1;
}

void mydsp::compute(int count, float** inputs, float** outputs)
{
    float* input0 = inputs[0];
    float* input1 = inputs[1];
    float* input2 = inputs[2];
    float* input3 = inputs[3];
    float* input4 = inputs[4];
    float* input5 = inputs[5];
    float* output0 = outputs[0];
    float* output1 = outputs[1];
    float* output2 = outputs[2];
    float* output3 = outputs[3];
    float* output4 = outputs[4];
    float* output5 = outputs[5];
    const float gainTarget = powf(10.0f, 0.05f * volumeZone) * 0.001f;
    const float freqTarget = 0.001f * freqZone;
    // A non-finite control value would stay in its smoother for good; restart
    // the smoother from rest so the voice comes back once the control is
    // finite again. Finite states are left exactly as they are.
    if (!std::isfinite(freqState[1])) freqState[1] = 0.0f;
    if (!std::isfinite(gainState[1])) gainState[1] = 0.0f;
    for (int i = 0; i < count; i++) {
        gainState[0] = gainState[1] * 0.999f + gainTarget;
        freqState[0] = freqState[1] * 0.999f + freqTarget;
        const float t = freqState[0] * samplePeriod + phaseState[1];
        phaseState[0] = t - floorf(t);
        // A non-finite or negative frequency can wrap to exactly 1.0 or NaN;
        // restart the cycle there so the lookup stays inside the table.
        if (!(phaseState[0] >= 0.0f && phaseState[0] < 1.0f)) phaseState[0] = 0.0f;
        const float x = phaseState[0] * 65536.0f;
        const int k = static_cast<int>(x);
        const float s = sineTable[k] + (x - floorf(x)) * (sineTable[k + 1] - sineTable[k]);
        const float g = gainState[0];
        output0[i] = (g * input0[i]) * s;
        output1[i] = (g * input1[i]) * s;
        output2[i] = (input2[i] * s) * g;
        output3[i] = (input3[i] * s) * g;
        output4[i] = (input4[i] * s) * g;
        output5[i] = (s * input5[i]) * g;
        gainState[1] = gainState[0];
        freqState[1] = freqState[0];
        phaseState[1] = phaseState[0];
    }
}
