#pragma once

#include "dsp/meta.h"
#include "dsp/ui.h"
#include "support/quiet_dsp.h"

// A processor whose labels, metadata keys and values hold every byte that
// needs an escape in a string, and ordinary controls after each of them.
class AwkwardTextProcessor : public QuietDsp {
public:
    AwkwardTextProcessor() : QuietDsp(1, 1) {}
    void buildUserInterface(UI* ui) override
    {
        ui->openVerticalBox("say \"hi\"");
        ui->declare(&zones[0], "unit", "\"quoted\" \\ back\\slash");
        ui->addHorizontalSlider("a \"b\" c", &zones[0], 1.0f, 0.0f, 2.0f, 0.5f);
        ui->addButton("back\\slash\\", &zones[1]);
        ui->declare(&zones[2], "tab\tkey", "line\nfeed\r\x01\x1f");
        ui->addCheckButton("bell\x07 \xC3\xA9", &zones[2]);
        ui->addNumEntry("after", &zones[3], 3.0f, 0.0f, 9.0f, 1.0f);
        ui->closeBox();
    }
    dsp* clone() override { return new AwkwardTextProcessor(); }
    void metadata(Meta* m) override
    {
        m->declare("name", "the \"odd\" one");
        m->declare("author\\", "tab\there\nnext");
    }

    float zones[4] = {};
};
