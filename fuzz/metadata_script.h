#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "support/quiet_dsp.h"

// A processor whose controls and per-control metadata come from a text, one
// line per announcement, so that any metadata text ("acc", "gyr",
// "screencolor", "scale", ...) reaches the parameter table before a control:
//   KEY VALUE...        declare(zone of the next control, KEY, VALUE...)
//   +KIND INIT MIN MAX STEP LABEL   a control: hslider, vslider, nentry,
//                       button, checkbox, hbargraph, vbargraph
//   [LABEL / ]          open / close a box
// The corpus generator writes such texts; the fuzzer reads any bytes as one.
class ScriptedMetadataProcessor : public QuietDsp {
public:
    static constexpr int kMaxControls = 64;

    struct Announcement {
        enum Kind { Declare, Control, Open, Close } kind;
        std::string word;  // key, control kind or box label
        std::string text;  // value or control label
        double numbers[4] = {0, 0, 0, 0};
    };

    explicit ScriptedMetadataProcessor(const std::string& script);

    void buildUserInterface(UI* ui) override;
    dsp* clone() override { return nullptr; }
    void metadata(Meta*) override {}

    std::vector<Announcement> announcements;
    float zones[kMaxControls] = {};
    int controlCount = 0;
};

inline ScriptedMetadataProcessor::ScriptedMetadataProcessor(const std::string& script) : QuietDsp(0, 0)
{
    size_t start = 0;
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        const std::string line = script.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        Announcement a;
        if (line[0] == '[') {
            a.kind = Announcement::Open;
            a.word = line.substr(1);
        } else if (line[0] == ']') {
            a.kind = Announcement::Close;
        } else if (line[0] == '+') {
            if (controlCount >= kMaxControls) continue;
            a.kind = Announcement::Control;
            const size_t space = line.find(' ');
            a.word = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
            const char* cursor = space == std::string::npos ? "" : line.c_str() + space;
            for (double& number : a.numbers) {
                char* next = nullptr;
                number = std::strtod(cursor, &next);
                cursor = next;
            }
            while (*cursor == ' ') cursor++;
            a.text = cursor;
            controlCount++;
        } else {
            a.kind = Announcement::Declare;
            const size_t space = line.find(' ');
            a.word = line.substr(0, space);
            a.text = space == std::string::npos ? "" : line.substr(space + 1);
        }
        announcements.push_back(a);
    }
}

inline void ScriptedMetadataProcessor::buildUserInterface(UI* ui)
{
    int next = 0;
    for (const Announcement& a : announcements) {
        float* zone = &zones[next < kMaxControls ? next : kMaxControls - 1];
        const float init = static_cast<float>(a.numbers[0]);
        const float min = static_cast<float>(a.numbers[1]);
        const float max = static_cast<float>(a.numbers[2]);
        const float step = static_cast<float>(a.numbers[3]);
        const char* label = a.text.c_str();
        switch (a.kind) {
        case Announcement::Declare:
            ui->declare(zone, a.word.c_str(), a.text.c_str());
            break;
        case Announcement::Open:
            ui->openVerticalBox(a.word.c_str());
            break;
        case Announcement::Close:
            ui->closeBox();
            break;
        case Announcement::Control:
            *zone = init;
            if (a.word == "vslider") {
                ui->addVerticalSlider(label, zone, init, min, max, step);
            } else if (a.word == "nentry") {
                ui->addNumEntry(label, zone, init, min, max, step);
            } else if (a.word == "button") {
                ui->addButton(label, zone);
            } else if (a.word == "checkbox") {
                ui->addCheckButton(label, zone);
            } else if (a.word == "hbargraph") {
                ui->addHorizontalBargraph(label, zone, min, max);
            } else if (a.word == "vbargraph") {
                ui->addVerticalBargraph(label, zone, min, max);
            } else {
                ui->addHorizontalSlider(label, zone, init, min, max, step);
            }
            next++;
            break;
        }
    }
}
