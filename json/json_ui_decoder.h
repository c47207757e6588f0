#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dsp/ui.h"
#include "json/json_reader.h"

// Rebuilds, from a JSON description, a processor's identity, channel counts,
// metadata and a control set with zones of its own, so that any UI walked
// through it sees the described controls without the processor itself.
// Numbers are read with "." as the decimal point whatever the host's locale.
class JSONUIDecoder {
public:
    explicit JSONUIDecoder(const std::string& json);
    virtual ~JSONUIDecoder() = default;

    JSONUIDecoder(const JSONUIDecoder&) = delete;
    JSONUIDecoder& operator=(const JSONUIDecoder&) = delete;

    // Announces the described boxes and controls with this decoder's zones;
    // every input control zone is set back to its initial value on the way.
    void buildUserInterface(UI* ui);
    // Every input control zone back to its initial value.
    void resetUserInterface();

    std::string name;
    std::string fileName;
    // Byte-wise key order, which is the order the proxy declares them in.
    std::map<std::string, std::string> metadataTable;
    JSONItems items;
    std::vector<float> inputControlZones;
    std::vector<float> outputControlZones;
    std::vector<Soundfile*> soundfileCells;
    std::string jsonText;
    int numInputs = -1;
    int numOutputs = -1;
    int inputControlCount = 0;
    int outputControlCount = 0;
    int soundfileCount = 0;
    std::string version;
    std::string compileOptions;
    std::vector<std::string> libraryList;
    std::vector<std::string> includePathnames;
    int dspSize = -1;
    std::map<std::string, std::pair<int, float*>> inputPathTable;
    std::map<std::string, std::pair<int, float*>> outputPathTable;
};
