#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dsp/meta.h"
#include "dsp/ui.h"
#include "ui/path_builder.h"

// Writes the JSON description of a processor: its identity, channel counts,
// metadata and control tree. The processor walks the writer for its metadata,
// then for its controls; JSON() then returns the document. Every value is a
// quoted string copied byte for byte (no escaping), numbers included.
template <typename REAL>
class JSONUIAux : public PathBuilder, public Meta, public UI {
public:
    JSONUIAux(int inputs, int outputs);
    ~JSONUIAux() override = default;

    virtual void openGenericGroup(const char* label, const char* name);
    void openTabBox(const char* label) override { openGenericGroup(label, "tgroup"); }
    void openHorizontalBox(const char* label) override { openGenericGroup(label, "hgroup"); }
    void openVerticalBox(const char* label) override { openGenericGroup(label, "vgroup"); }
    void closeBox() override;

    virtual void addGenericButton(const char* label, const char* name);
    void addButton(const char* label, REAL* /*zone*/) override { addGenericButton(label, "button"); }
    void addCheckButton(const char* label, REAL* /*zone*/) override { addGenericButton(label, "checkbox"); }

    virtual void addGenericEntry(const char* label, const char* name, REAL init, REAL min, REAL max, REAL step);
    void addVerticalSlider(const char* label, REAL* /*zone*/, REAL init, REAL min, REAL max, REAL step) override
    {
        addGenericEntry(label, "vslider", init, min, max, step);
    }
    void addHorizontalSlider(const char* label, REAL* /*zone*/, REAL init, REAL min, REAL max, REAL step) override
    {
        addGenericEntry(label, "hslider", init, min, max, step);
    }
    void addNumEntry(const char* label, REAL* /*zone*/, REAL init, REAL min, REAL max, REAL step) override
    {
        addGenericEntry(label, "nentry", init, min, max, step);
    }

    virtual void addGenericBargraph(const char* label, const char* name, REAL min, REAL max);
    void addHorizontalBargraph(const char* label, REAL* /*zone*/, REAL min, REAL max) override
    {
        addGenericBargraph(label, "hbargraph", min, max);
    }
    void addVerticalBargraph(const char* label, REAL* /*zone*/, REAL min, REAL max) override
    {
        addGenericBargraph(label, "vbargraph", min, max);
    }

    void addSoundfile(const char* label, const char* url, Soundfile** target) override;

    // A pair for the next item announced, box or control.
    void declare(REAL* zone, const char* key, const char* value) override;
    // A processor-wide pair for the "meta" section.
    void declare(const char* key, const char* value) override;

    void init(const std::string& name, const std::string& filename, int inputs, int outputs,
              const std::string& shaKey, const std::string& code, const std::string& version,
              const std::string& compileOptions, const std::vector<std::string>& libraryList,
              const std::vector<std::string>& includePathnames, const std::string& size,
              const std::map<std::string, int>& pathTable);

    // The finished document; meant to be called once per writer.
    std::string JSON(bool flat);
    void addMeta(int depth, bool comma);
    std::string getAddressIndex(const std::string& path) const;
    // The document on one line, ready to stand inside a string literal.
    static std::string flatten(const std::string& text);

    // The three "streams" are plain strings: nothing locale-dependent can
    // reach what is written into them.
    std::string documentStream;
    std::string uiStream;
    std::string metaStream;
    std::vector<std::pair<std::string, std::string>> pendingItemMeta;
    std::string version;
    std::string compileOptions;
    std::vector<std::string> libraryList;
    std::vector<std::string> includePathnames;
    std::string name;
    std::string fileName;
    std::string code;
    std::string shaKey;
    std::string dspSize;
    std::map<std::string, int> pathTable;
    char uiSeparator = ' ';
    char metaSeparator = ' ';
    int indent = 0;
    int inputs = 0;
    int outputs = 0;

private:
    // The pieces every item is made of; `depth` is the item's brace depth for
    // the start and end, the depth of its keys for the members.
    void writeItemStart(int depth, const char* type, const char* label);
    void writeMember(int depth, const char* key, const std::string& value);
    void writeAddress(int depth, const std::string& path);
    void writeItemMeta(int depth);
    void writeItemEnd(int depth);
};

extern template class JSONUIAux<float>;

class JSONUI : public JSONUIAux<float> {
public:
    JSONUI(int inputs, int outputs) : JSONUIAux<float>(inputs, outputs) {}
    ~JSONUI() override = default;
};
