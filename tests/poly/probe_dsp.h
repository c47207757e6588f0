#pragma once

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/dsp.h"

// A processor whose output, controls and life are set by the test. Every
// instance made from one board (the first and all its clones) shares it, so a
// test can read one log of what happened to prototype and voices in order.
struct ProbeBoard {
    struct Control {
        std::string box;  // empty: announced outside any box
        std::string label;
    };

    int inputs = 0;
    int outputs = 2;
    std::vector<Control> controls;
    float level = 0.0f;     // initial output level of every new instance
    int burstFrames = -1;   // >= 0: sound only for this many frames after a clear
    int failOnClone = -1;   // clone number (0-based) that throws instead

    std::vector<std::string> log;  // "<id>:<operation>", in call order
    int created = 0;
    int live = 0;
};

class ProbeDsp : public dsp {
public:
    explicit ProbeDsp(std::shared_ptr<ProbeBoard> b)
        : board(std::move(b)), id(board->created++), levels(board->outputs, board->level),
          zones(board->controls.size(), 0.0f)
    {
        board->live++;
    }
    ~ProbeDsp() override
    {
        record("delete");
        board->live--;
    }

    int getNumInputs() override { return board->inputs; }
    int getNumOutputs() override { return board->outputs; }
    void buildUserInterface(UI* ui) override
    {
        for (size_t i = 0; i < zones.size(); i++) {
            const ProbeBoard::Control& c = board->controls[i];
            if (!c.box.empty()) ui->openVerticalBox(c.box.c_str());
            ui->addHorizontalSlider(c.label.c_str(), &zones[i], 0.0f, 0.0f, 1.0f, 0.01f);
            if (!c.box.empty()) ui->closeBox();
        }
    }
    int getSampleRate() override { return sampleRate; }
    void init(int rate) override
    {
        record("init");
        sampleRate = rate;
    }
    void instanceInit(int rate) override
    {
        record("instanceInit");
        sampleRate = rate;
    }
    void instanceConstants(int rate) override
    {
        record("instanceConstants");
        sampleRate = rate;
    }
    void instanceResetUserInterface() override { record("instanceResetUserInterface"); }
    void instanceClear() override
    {
        record("instanceClear");
        framesSinceClear = 0;
    }
    dsp* clone() override
    {
        if (clones++ == board->failOnClone) throw std::bad_alloc();
        return new ProbeDsp(board);
    }
    void metadata(Meta* m) override { m->declare("name", "probe"); }
    void compute(int count, float** /*inputs*/, float** out) override
    {
        computeCalls++;
        for (int k = 0; k < count; k++) {
            const bool sounding = board->burstFrames < 0 || framesSinceClear + k < board->burstFrames;
            for (int j = 0; j < board->outputs; j++) out[j][k] = sounding ? levels[j] : 0.0f;
        }
        framesSinceClear += count;
    }

    float* zone(const std::string& label)
    {
        for (size_t i = 0; i < zones.size(); i++) {
            if (board->controls[i].label == label) return &zones[i];
        }
        return nullptr;
    }
    void setLevel(float value) { levels.assign(levels.size(), value); }

    std::shared_ptr<ProbeBoard> board;
    int id;
    std::vector<float> levels;  // per output channel
    std::vector<float> zones;   // one per board control; never resized
    int sampleRate = 0;
    int computeCalls = 0;
    int framesSinceClear = 0;

private:
    void record(const char* operation) { board->log.push_back(std::to_string(id) + ":" + operation); }

    int clones = 0;  // only the prototype is cloned
};
