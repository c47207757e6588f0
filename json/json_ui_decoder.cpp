/*
 * Rebuilds a processor's description and control tree from JSON text. The constructor parses the
 * text into a flat item list, moves the known members into fields and gives each control a float
 * zone. buildUserInterface replays the items in order as UI calls, and resetUserInterface puts the
 * input zones back to their initial values. All three find a control's zone by counting controls
 * of its kind from the start of the list, so they must classify and count alike.
 */
#include "json/json_ui_decoder.h"

#include "json/c_numbers.h"

namespace {

// Counting, filling, building and resetting all rely on this test; a type added here also needs a
// branch in buildUserInterface to reach the UI.
bool isInputControl(const std::string& type)
{
    return type == "button" || type == "checkbox" || type == "vslider" || type == "hslider" || type == "nentry";
}

bool isOutputControl(const std::string& type)
{
    return type == "hbargraph" || type == "vbargraph";
}

bool isSoundfile(const std::string& type)
{
    return type == "soundfile";
}

// Moves `key` out of `table` into `field`, or leaves the default.
template <typename Table, typename Field>
void takeOut(Table& table, const char* key, Field& field)
{
    const auto found = table.find(key);
    if (found == table.end()) return;
    // Copied before the erase, which invalidates the iterator.
    field = found->second;
    table.erase(found);
}

// The table holds numbers as text, so the value is converted on its way to the field; an absent
// key leaves the field alone.
void takeOutInt(std::map<std::string, std::string>& table, const char* key, int& field)
{
    const auto found = table.find(key);
    if (found == table.end()) return;
    field = readInt(found->second);
    table.erase(found);
}

float readFloat(const std::string& text)
{
    return toFloat(readDouble(text));
}

}  // namespace

JSONUIDecoder::JSONUIDecoder(const std::string& json) : jsonText(json)
{
    std::map<std::string, std::vector<std::string>> listTable;
    const char* cursor = jsonText.c_str();
    readDocument(cursor, metadataTable, listTable, items);

    // What stays in metadataTable after these calls is the metadata that has no field of its own.
    takeOut(metadataTable, "name", name);
    takeOut(metadataTable, "filename", fileName);
    takeOut(metadataTable, "version", version);
    takeOut(metadataTable, "compile_options", compileOptions);
    takeOut(listTable, "library_list", libraryList);
    takeOut(listTable, "include_pathnames", includePathnames);
    takeOutInt(metadataTable, "size", dspSize);
    takeOutInt(metadataTable, "inputs", numInputs);
    takeOutInt(metadataTable, "outputs", numOutputs);

    for (const auto& item : items) {
        if (isInputControl(item->type)) ++inputControlCount;
        if (isOutputControl(item->type)) ++outputControlCount;
        if (isSoundfile(item->type)) ++soundfileCount;
    }
    // Sized once: the zone addresses handed out below stay valid for the
    // decoder's lifetime.
    inputControlZones.assign(static_cast<size_t>(inputControlCount), 0.0f);
    outputControlZones.assign(static_cast<size_t>(outputControlCount), 0.0f);
    soundfileCells.assign(static_cast<size_t>(soundfileCount), nullptr);

    // Items vslider, hbargraph, button take input zone 0, output zone 0 and input zone 1.
    size_t i = 0;
    size_t j = 0;
    for (const auto& item : items) {
        if (isInputControl(item->type)) {
            // An item without an address gets no path entry but still uses up a zone, which keeps
            // the count in step with buildUserInterface.
            if (!item->address.empty()) {
                inputPathTable[item->address] = {readInt(item->index), &inputControlZones[i]};
            }
            inputControlZones[i] = readFloat(item->init);
            ++i;
        } else if (isOutputControl(item->type)) {
            if (!item->address.empty()) {
                outputPathTable[item->address] = {readInt(item->index), &outputControlZones[j]};
            }
            outputControlZones[j] = 0.0f;
            ++j;
        }
    }
}

void JSONUIDecoder::buildUserInterface(UI* ui)
{
    size_t i = 0;
    size_t j = 0;
    size_t k = 0;
    for (const auto& item : items) {
        const std::string& type = item->type;
        const float init = readFloat(item->init);
        const float min = readFloat(item->min);
        const float max = readFloat(item->max);
        const float step = readFloat(item->step);

        float* zone = nullptr;
        if (isInputControl(type)) {
            zone = &inputControlZones[i];
        } else if (isOutputControl(type)) {
            zone = &outputControlZones[j];
        }
        // Set before the widget call, so the UI can read the initial value from the zone at once;
        // building again overwrites any value set since.
        if (zone) *zone = init;
        // Pairs go ahead of the item they describe, since a UI such as the JSON writer attaches
        // them to the next one. Boxes and sound files pass a null zone.
        for (const auto& pair : item->meta) ui->declare(zone, pair.first.c_str(), pair.second.c_str());

        const char* label = item->label.c_str();
        if (type == "hgroup") {
            ui->openHorizontalBox(label);
        } else if (type == "vgroup") {
            ui->openVerticalBox(label);
        } else if (type == "tgroup") {
            ui->openTabBox(label);
        } else if (type == "vslider") {
            ui->addVerticalSlider(label, zone, init, min, max, step);
        } else if (type == "hslider") {
            ui->addHorizontalSlider(label, zone, init, min, max, step);
        } else if (type == "nentry") {
            ui->addNumEntry(label, zone, init, min, max, step);
        } else if (type == "checkbox") {
            ui->addCheckButton(label, zone);
        } else if (type == "button") {
            ui->addButton(label, zone);
        } else if (type == "hbargraph") {
            ui->addHorizontalBargraph(label, zone, min, max);
        } else if (type == "vbargraph") {
            ui->addVerticalBargraph(label, zone, min, max);
        } else if (type == "soundfile") {
            // The UI gets the address of the cell, not its content, so it can store a sound file
            // pointer there; the constructor sets each cell to null.
            ui->addSoundfile(label, item->url.c_str(), &soundfileCells[k]);
        } else if (type == "close") {
            ui->closeBox();
        }

        if (isInputControl(type)) ++i;
        if (isOutputControl(type)) ++j;
        if (isSoundfile(type)) ++k;
    }
}

void JSONUIDecoder::resetUserInterface()
{
    size_t i = 0;
    for (const auto& item : items) {
        // Output zones keep their values, and i moves only on input controls, so it matches the
        // zone order set up by the constructor.
        if (isInputControl(item->type)) inputControlZones[i++] = readFloat(item->init);
    }
}
