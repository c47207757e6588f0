/*
 * Captures a processor as JSON text by walking its metadata and controls into a writer, then
 * serves channel counts, controls and metadata from that text through a decoder the proxy owns.
 */
#include "dsp/proxy_dsp.h"

#include "json/json_ui.h"

namespace {

std::string describe(dsp* source)
{
    JSONUI writer(source->getNumInputs(), source->getNumOutputs());
    source->metadata(&writer);
    source->buildUserInterface(&writer);
    return writer.JSON(false);
}

}  // namespace

proxy_dsp::proxy_dsp(dsp* source)
{
    std::string json = describe(source);
    sampleRate = source->getSampleRate();
    decoder = new JSONUIDecoder(json);
}

proxy_dsp::proxy_dsp(const std::string& json) : sampleRate(-1), decoder(new JSONUIDecoder(json)) {}

void proxy_dsp::metadata(Meta* m)
{
    for (const auto& entry : decoder->metadataTable) m->declare(entry.first.c_str(), entry.second.c_str());
}
