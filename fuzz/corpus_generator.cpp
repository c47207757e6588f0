// Writes the seed corpora of the fuzz targets with the library's own writer
// and the fuzzers' own script formats:
//   <dir>/json/      descriptions of the oscillator, the polyphonic
//                    instrument and synthetic processors, plain and flat
//   <dir>/metadata/  control metadata scripts, sensor ties and colours that
//                    the parameter table accepts and rejects
//   <dir>/calls/     entry-point call sequences
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "call_script.h"
#include "generated/mydsp.h"
#include "json/json_ui.h"
#include "poly/mydsp_poly.h"
#include "support/quiet_dsp.h"

namespace {

// Ends the program with status 1 if the open or the write fails: a failed open leaves the stream
// failed, so one test after the write covers both. Binary mode matters because call scripts may
// hold newline bytes that must not be translated.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        std::fprintf(stderr, "fuzz_corpus: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void makeDirectory(const std::string& path)
{
    // The result is ignored so that a rerun over existing directories goes on; if the directory is
    // really missing, the first writeFile into it ends the program.
    mkdir(path.c_str(), 0755);
}

// Every kind of box and control, with the metadata keys the parameter table
// and the writer treat specially.
class SyntheticProcessor : public QuietDsp {
public:
    SyntheticProcessor() : QuietDsp(2, 3) {}
    void buildUserInterface(UI* ui) override
    {
        ui->openTabBox("Synth");
        ui->declare(nullptr, "tooltip", "the first page");
        ui->openHorizontalBox("Page one");
        ui->declare(&zones[0], "acc", "0 0 -10 0 10");
        ui->declare(&zones[0], "unit", "Hz");
        ui->addVerticalSlider("cutoff", &zones[0], 0.5f, 0.0f, 1.0f, 0.01f);
        ui->declare(&zones[1], "gyr", "1 2 -5 0 5");
        ui->declare(&zones[1], "scale", "log");
        ui->addHorizontalSlider("drive level", &zones[1], 100.0f, 1.0f, 1000.0f, 1.0f);
        ui->declare(&zones[2], "screencolor", "red");
        ui->addNumEntry("steps", &zones[2], 4.0f, 1.0f, 16.0f, 1.0f);
        ui->closeBox();
        ui->openVerticalBox("Page two");
        ui->declare(&zones[3], "screencolor", "white");
        ui->addButton("trigger", &zones[3]);
        ui->declare(&zones[4], "scale", "exp");
        ui->addCheckButton("hold", &zones[4]);
        ui->addHorizontalBargraph("level", &zones[5], -60.0f, 0.0f);
        ui->declare(&zones[6], "acc", "3 0 -10 0 10");
        ui->addVerticalBargraph("meter", &zones[6], 0.0f, 1.0f);
        ui->addSoundfile("sample", "{'kick.wav'}", &soundfile);
        ui->closeBox();
        ui->closeBox();
    }
    dsp* clone() override { return new SyntheticProcessor(); }
    void metadata(Meta* m) override
    {
        m->declare("name", "synthetic");
        m->declare("author", "corpus");
        m->declare("version", "2.0");
        // Metadata text only: the channel counts reach the writer separately, through the getters
        // called in describe.
        m->declare("inputs", "9");
    }

    // One zone per control, indices 0 to 6, so another control needs a larger array.
    float zones[7] = {};
    Soundfile* soundfile = nullptr;
};

// A processor without a single control.
class EmptyProcessor : public SyntheticProcessor {
public:
    void buildUserInterface(UI*) override {}
    void metadata(Meta*) override {}
};

// One writer is both metadata receiver and control visitor, so it gathers the whole description
// before JSON() turns it into text. The processor needs no init() first.
std::string describe(dsp& processor, bool flat)
{
    JSONUI writer(processor.getNumInputs(), processor.getNumOutputs());
    processor.metadata(&writer);
    processor.buildUserInterface(&writer);
    return writer.JSON(flat);
}

void writeDescriptions(const std::string& dir)
{
    mydsp oscillator;
    mydsp_poly instrument(new mydsp(), 4, true, true);
    SyntheticProcessor synthetic;
    EmptyProcessor empty;
    const struct {
        const char* name;
        dsp* processor;
    } processors[] = {{"oscillator", &oscillator}, {"instrument", &instrument}, {"synthetic", &synthetic},
                      {"empty", &empty}};
    for (const auto& entry : processors) {
        writeFile(dir + "/" + entry.name + ".json", describe(*entry.processor, false));
        writeFile(dir + "/" + entry.name + "-flat.json", describe(*entry.processor, true));
    }
}

void writeMetadataScripts(const std::string& dir)
{
    const char* const slider = "\n+hslider 0.5 0 1 0.01 value\n";
    // Variations on the plain first tie: leading numbers 3, 4 or -1, reversed bounds, a middle
    // value outside them, equal values, a missing number, a trailing word, and magnitudes that are
    // infinite or, like 1e300, too large for a float.
    const char* const ties[] = {"0 0 -10 0 10", "3 0 -10 0 10",   "0 4 -10 0 10",      "-1 0 -10 0 10",
                                "0 0 10 0 -10", "0 0 -10 20 10",  "0 0 5 5 5",         "0 0 -10 0",
                                "0 0 0 0 10",   "2 3 -1 0 1 word", "1 1 -1e300 0 1e300", "0 2 -inf 0 inf"};
    int n = 0;
    for (const char* family : {"acc", "gyr"}) {
        for (const char* tie : ties) {
            // The counter runs on across both families, so the 12 ties give tie-0 to tie-11 for
            // acc and tie-12 to tie-23 for gyr; tie-13 starts with "gyr 3 0 -10 0 10".
            writeFile(dir + "/tie-" + std::to_string(n++), std::string(family) + " " + tie + slider);
        }
    }
    writeFile(dir + "/acc-and-gyr", "acc 0 0 -10 0 10\ngyr 1 1 -10 0 10\n+vslider 0.5 0 1 0.01 both\n");
    writeFile(dir + "/colours", "screencolor white\n+hslider 0 0 1 0.1 w\nscreencolor red\n+hslider 0 0 1 0.1 r\n"
                                "screencolor Red\n+button 0 0 0 0 b\n");
    writeFile(dir + "/colours-apart", "screencolor red\n+nentry 10 0 255 1 r\nscreencolor green\n"
                                      "+nentry 20 0 255 1 g\nscreencolor blue\n+nentry 30 0 255 1 b\n");
    writeFile(dir + "/scales", "scale log\n+hslider 100 20 20000 1 f\nscale exp\n+hslider 1 0 2 0.1 e\n"
                               "scale Log\n+hslider 1 0 2 0.1 l\nscale linear\n+hslider 1 0 2 0.1 n\n");
    // Two boxes are opened but three closed, and the last metadata line has no control after it,
    // so the script ends with both kinds of leftover.
    writeFile(dir + "/boxes", "[outer\n[inner box\nunit dB\n+hbargraph 0 -60 0 0 meter\n]\n+checkbox 0 0 1 1 on\n]\n"
                              "]\nacc 0 0 -1 0 1\n");
}

// A script that opens one context and initialises it, as a host starts.
call_script::Writer startedContext(int blockSize, int voices, int sampleRate)
{
    // The order must match what the fuzzer reads: context count, sizes, then calls. For (256, 4,
    // 48000) the bytes are 00, 01 01 (256 + 1), 06 (4 + 2), 00 for Init on context 0, and 80 BB 00
    // 00.
    call_script::Writer script;
    script.contexts(1);
    script.context(blockSize, voices);
    script.init(0, sampleRate);
    return script;
}

void writeCallScripts(const std::string& dir)
{
    using call_script::Writer;
    std::vector<std::pair<std::string, Writer>> scripts;

    Writer note = startedContext(256, 4, 48000);
    note.keyOn(0, 0, 69, 100);
    note.process(0, 256, 2, 0);
    note.keyOff(0, 0, 69, 0);
    // Asks for 300 frames from a 256-frame context: the harness expects the last 44 frames of the
    // shared buffer to stay as they were.
    note.process(0, 300, 6, call_script::kInPlace);
    scripts.emplace_back("note", note);

    Writer steals = startedContext(128, 2, 44100);
    // Twenty notes compete for two voices before a frame is rendered, on channels that vary with
    // the pitch.
    for (int pitch = 40; pitch < 60; pitch++) steals.keyOn(0, pitch % 16, pitch, 127);
    steals.process(0, 128, 8, 0);
    steals.keyOff(0, 0, 41, 0);
    steals.process(0, 128, 8, call_script::kWildInput);
    scripts.emplace_back("steals", steals);

    // Initialising eight voices costs 9 of the harness's budget of 10, so a second init here would
    // be skipped.
    Writer panic = startedContext(512, 8, 96000);
    for (int pitch = 60; pitch < 68; pitch++) panic.keyOn(0, 0, pitch, 90);
    panic.process(0, 512, 2, 0);
    panic.panic(0);
    panic.process(0, 512, 2, 0);
    panic.op(call_script::Queries, 0);
    scripts.emplace_back("panic", panic);

    Writer parameters;
    parameters.contexts(2);
    parameters.context(64, 1);
    parameters.context(1024, 3);
    parameters.init(0, 48000);
    parameters.init(1, 22050);
    const float values[] = {440.0f, 100000.0f, -96.0f, 0.0f, NAN, INFINITY, -INFINITY, 1e-42f};
    int index = -2;
    for (float value : values) {
        // Indices run from -2 to 5 and alternate between the contexts. For -1 the remainder is -1,
        // whose low bit is 1, so op() still picks context 1.
        parameters.setParameter(index % 2, index, value);
        index++;
    }
    // The writer has no helper for these two calls, so the index is written by hand right after
    // the operation byte, where the reader takes it.
    parameters.op(call_script::GetRange, 1);
    parameters.i32(2);
    parameters.op(call_script::GetParameter, 0);
    parameters.i32(1 << 30);
    parameters.process(0, 64, 1, 0);
    parameters.process(1, 2000, 16, call_script::kNullInput);
    scripts.emplace_back("parameters", parameters);

    Writer longBlock = startedContext(8192, 5, 192000);
    longBlock.keyOn(0, 0, 100, 64);
    // This must precede the full block: with no output it costs 18000 units of work, while the
    // next call costs 303104, beyond the budget of 100000, and so ends the script.
    longBlock.process(0, 9000, 1, call_script::kNullOutput);
    longBlock.process(0, 8192, 6, 0);
    scripts.emplace_back("long-block", longBlock);

    Writer lifecycle;
    lifecycle.contexts(2);
    // Block sizes -1 and 0 are stored as 0 and 1, and the calls that follow reach these contexts
    // before any init.
    lifecycle.context(-1, 0);
    lifecycle.context(0, -1);
    lifecycle.process(0, 100, 2, 0);
    lifecycle.keyOn(1, 0, 60, 100);
    // With two contexts made at the start, this and the later recreate use up the harness's budget
    // of four; a further one would be skipped.
    lifecycle.recreate(0, 333, 2);
    lifecycle.process(0, 333, 2, 0);
    lifecycle.init(0, -1);
    lifecycle.ctrlChange(0, 0, 123, 0);
    lifecycle.ctrlChange(0, 0, 120, 0);
    lifecycle.allNotesOff(0, false);
    lifecycle.init(0, 768000);
    lifecycle.allNotesOff(0, true);
    lifecycle.process(0, 333, 3, 0);
    // 65536 does not fit the 16-bit field, so the writer stores 0xFFFF for it. The new context is
    // rendered without an init.
    lifecycle.recreate(1, 65536, 9);
    lifecycle.process(1, 4097, 2, 0);
    scripts.emplace_back("lifecycle", lifecycle);

    for (const auto& script : scripts) {
        // Built from an iterator range because scripts contain zero bytes, at which a C string
        // would end.
        writeFile(dir + "/" + script.first, std::string(script.second.bytes.begin(), script.second.bytes.end()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_corpus DIRECTORY\n");
        return 2;
    }
    const std::string root = argv[1];
    // mkdir makes one level at a time, so the root comes before its parts, and its own parent must
    // already exist.
    makeDirectory(root);
    for (const char* part : {"json", "metadata", "calls"}) makeDirectory(root + "/" + part);
    writeDescriptions(root + "/json");
    writeMetadataScripts(root + "/metadata");
    writeCallScripts(root + "/calls");
    return 0;
}
