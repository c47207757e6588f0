/*
 * Builds the JSON description of a processor as text while the processor makes its metadata and UI
 * calls. Box and control calls append to one string, processor-wide pairs to another, and JSON()
 * puts the identity members in front of both and closes the braces. Pairs declared for an item
 * wait in a shared list until the next item takes or drops them. Separators are kept as state and
 * written ahead of each entry, so no list ends in a comma. JSON() belongs after the last box is
 * closed.
 */
#include "json/json_ui.h"

#include "json/c_numbers.h"

namespace {

// A line feed and `depth` tabs. An unbalanced walk can drive the depth below
// zero; that writes no tabs rather than failing.
void lineBreak(std::string& out, int depth)
{
    out += '\n';
    // The test comes before the cast because a negative depth turned into size_t would ask for a
    // huge number of tabs.
    if (depth > 0) out.append(static_cast<size_t>(depth), '\t');
}

// Text as it stands between a string's quotes: a double quote, a backslash
// and the control bytes are escaped, so that no label or value can end its
// string early; every other byte is copied as it is.
void quoted(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// "key": "value"
void member(std::string& out, const std::string& key, const std::string& value)
{
    quoted(out, key);
    out += ": ";
    quoted(out, value);
}

// "key": [
void opener(std::string& out, const std::string& key)
{
    out += '"';
    out += key;
    out += "\": [";
}

// { "key": "value" }
void pair(std::string& out, const std::string& key, const std::string& value)
{
    out += "{ ";
    member(out, key, value);
    out += " }";
}

// "a","b" on the key's own line.
void stringList(std::string& out, const std::string& key, const std::vector<std::string>& entries)
{
    opener(out, key);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ',';
        quoted(out, entries[i]);
    }
    out += ']';
}

}  // namespace

template <typename REAL>
JSONUIAux<REAL>::JSONUIAux(int inputs, int outputs)
{
    init("", "", inputs, outputs, "", "", "", "", {}, {}, "", {});
}

template <typename REAL>
void JSONUIAux<REAL>::init(const std::string& name, const std::string& filename, int inputs, int outputs,
                           const std::string& shaKey, const std::string& code, const std::string& version,
                           const std::string& compileOptions, const std::vector<std::string>& libraryList,
                           const std::vector<std::string>& includePathnames, const std::string& size,
                           const std::map<std::string, int>& pathTable)
{
    indent = 1;
    metaStream.clear();
    lineBreak(metaStream, indent);
    opener(metaStream, "meta");
    // A blank means that no pair has been written yet; JSON() reads the same value to decide
    // whether the section is output at all.
    metaSeparator = ' ';
    uiStream.clear();
    lineBreak(uiStream, indent);
    opener(uiStream, "ui");
    uiSeparator = ' ';
    indent = 2;

    this->name = name;
    this->fileName = filename;
    this->inputs = inputs;
    this->outputs = outputs;
    this->shaKey = shaKey;
    this->code = code;
    this->dspSize = size;
    this->pathTable = pathTable;
    this->version = version;
    this->compileOptions = compileOptions;
    this->libraryList = libraryList;
    this->includePathnames = includePathnames;
}

// Every member of an item after the first is preceded by its comma, so the
// item's last member never carries one, whatever keys are optional.

// The separator, the opening brace, then "type" and "label".
template <typename REAL>
void JSONUIAux<REAL>::writeItemStart(int depth, const char* type, const char* label)
{
    uiStream += uiSeparator;
    lineBreak(uiStream, depth);
    uiStream += '{';
    lineBreak(uiStream, depth + 1);
    member(uiStream, "type", type);
    writeMember(depth + 1, "label", label);
}

// Usable only once the item has a first member, since the comma is written ahead of the new one.
template <typename REAL>
void JSONUIAux<REAL>::writeMember(int depth, const char* key, const std::string& value)
{
    uiStream += ',';
    lineBreak(uiStream, depth);
    member(uiStream, key, value);
}

// "address", and "index" when the writer was given a path table.
template <typename REAL>
void JSONUIAux<REAL>::writeAddress(int depth, const std::string& path)
{
    writeMember(depth, "address", path);
    if (!pathTable.empty()) writeMember(depth, "index", getAddressIndex(path));
}

// The pairs declared for this item, if any.
template <typename REAL>
void JSONUIAux<REAL>::writeItemMeta(int depth)
{
    // The comma is written only when a list will follow it, because addMeta writes nothing when no
    // pair is waiting.
    if (!pendingItemMeta.empty()) uiStream += ',';
    addMeta(depth, false);
}

// Leaves a comma as separator for the next sibling; opening a box sets it back to a blank for the
// first child.
template <typename REAL>
void JSONUIAux<REAL>::writeItemEnd(int depth)
{
    lineBreak(uiStream, depth);
    uiStream += '}';
    uiSeparator = ',';
}

// Writes a box up to the bracket of its child list, so each call needs a matching closeBox. With
// indent at 2, the brace gets two tabs, the keys three and the children four.
template <typename REAL>
void JSONUIAux<REAL>::openGenericGroup(const char* label, const char* name)
{
    enterBox(label);
    writeItemStart(indent, name, label);
    indent += 1;
    writeItemMeta(indent);
    uiStream += ',';
    lineBreak(uiStream, indent);
    opener(uiStream, "items");
    uiSeparator = ' ';
    indent += 1;
}

// Undoes the two indent steps of openGenericGroup: from 4, the bracket goes at three tabs and the
// brace at two, which leaves indent at 2 for the next sibling.
template <typename REAL>
void JSONUIAux<REAL>::closeBox()
{
    leaveBox();
    indent -= 1;
    lineBreak(uiStream, indent);
    uiStream += ']';
    indent -= 1;
    writeItemEnd(indent);
}

template <typename REAL>
void JSONUIAux<REAL>::addGenericButton(const char* label, const char* name)
{
    const int depth = indent;
    writeItemStart(depth, name, label);
    writeAddress(depth + 1, buildPath(label));
    writeItemMeta(depth + 1);
    writeItemEnd(depth);
}

template <typename REAL>
void JSONUIAux<REAL>::addGenericEntry(const char* label, const char* name, REAL init, REAL min, REAL max,
                                      REAL step)
{
    const int depth = indent;
    writeItemStart(depth, name, label);
    writeAddress(depth + 1, buildPath(label));
    writeItemMeta(depth + 1);
    writeMember(depth + 1, "init", formatNumber(init));
    writeMember(depth + 1, "min", formatNumber(min));
    writeMember(depth + 1, "max", formatNumber(max));
    writeMember(depth + 1, "step", formatNumber(step));
    writeItemEnd(depth);
}

// Bargraph items have a range but no "init" or "step" member, so the decoder finds those two
// fields empty.
template <typename REAL>
void JSONUIAux<REAL>::addGenericBargraph(const char* label, const char* name, REAL min, REAL max)
{
    const int depth = indent;
    writeItemStart(depth, name, label);
    writeAddress(depth + 1, buildPath(label));
    writeItemMeta(depth + 1);
    writeMember(depth + 1, "min", formatNumber(min));
    writeMember(depth + 1, "max", formatNumber(max));
    writeItemEnd(depth);
}

template <typename REAL>
void JSONUIAux<REAL>::addSoundfile(const char* label, const char* url, Soundfile** /*target*/)
{
    const int depth = indent;
    writeItemStart(depth, "soundfile", label);
    writeMember(depth + 1, "url", url);
    writeAddress(depth + 1, buildPath(label));
    writeItemEnd(depth);
    // A sound file item carries no metadata list; its pairs must not slide
    // onto the next item.
    pendingItemMeta.clear();
}

// The zone is ignored: pairs collect in call order, duplicates included, and go to whichever item
// is written next, so this call has to precede that item's.
template <typename REAL>
void JSONUIAux<REAL>::declare(REAL* /*zone*/, const char* key, const char* value)
{
    pendingItemMeta.emplace_back(key, value);
}

template <typename REAL>
void JSONUIAux<REAL>::declare(const char* key, const char* value)
{
    metaStream += metaSeparator;
    const std::string k = key;
    // A name or file name given to init wins; otherwise the first declared.
    if (k == "name" && name.empty()) name = value;
    if (k == "filename" && fileName.empty()) fileName = value;
    lineBreak(metaStream, indent);
    pair(metaStream, k, value);
    metaSeparator = ',';
}

// Writes the waiting pairs as one list and empties the queue, so that no pair is repeated on a
// later item.
template <typename REAL>
void JSONUIAux<REAL>::addMeta(int depth, bool comma)
{
    if (pendingItemMeta.empty()) return;
    lineBreak(uiStream, depth);
    opener(uiStream, "meta");
    for (size_t i = 0; i < pendingItemMeta.size(); ++i) {
        if (i > 0) uiStream += ',';
        lineBreak(uiStream, depth + 1);
        pair(uiStream, pendingItemMeta[i].first, pendingItemMeta[i].second);
    }
    lineBreak(uiStream, depth);
    uiStream += ']';
    if (comma) uiStream += ',';
    pendingItemMeta.clear();
}

// With "/synth/gain" mapped to 3 the result is "3"; a path that the table lacks gives "-1".
template <typename REAL>
std::string JSONUIAux<REAL>::getAddressIndex(const std::string& path) const
{
    const auto found = pathTable.find(path);
    return found != pathTable.end() ? std::to_string(found->second) : std::string("-1");
}

// Closes both sections at a fixed depth of one tab, whatever indent holds, and so changes the
// streams it reads.
template <typename REAL>
std::string JSONUIAux<REAL>::JSON(bool flat)
{
    indent = 0;
    documentStream += '{';
    indent = 1;

    // Each member written here can end in a comma because the "ui" section always follows.
    auto scalar = [this](const char* key, const std::string& value) {
        lineBreak(documentStream, 1);
        member(documentStream, key, value);
        documentStream += ',';
    };
    auto list = [this](const char* key, const std::vector<std::string>& entries) {
        lineBreak(documentStream, 1);
        stringList(documentStream, key, entries);
        documentStream += ',';
    };
    scalar("name", name);
    scalar("filename", fileName);
    // Optional members are left out when empty, while the name, file name and channel counts are
    // always written.
    if (!version.empty()) scalar("version", version);
    if (!compileOptions.empty()) scalar("compile_options", compileOptions);
    if (!libraryList.empty()) list("library_list", libraryList);
    if (!includePathnames.empty()) list("include_pathnames", includePathnames);
    if (!dspSize.empty()) scalar("size", dspSize);
    if (!shaKey.empty()) scalar("sha_key", shaKey);
    if (!code.empty()) scalar("code", code);
    scalar("inputs", std::to_string(inputs));
    scalar("outputs", std::to_string(outputs));

    lineBreak(metaStream, 1);
    metaStream += "],";
    lineBreak(uiStream, 1);
    uiStream += ']';
    indent = 0;

    // The separator became a comma at the first declared pair; without one the whole section is
    // dropped, its trailing comma included.
    if (metaSeparator == ',') documentStream += metaStream;
    documentStream += uiStream;
    lineBreak(documentStream, 0);
    documentStream += '}';
    return flat ? flatten(documentStream) : documentStream;
}

// Turns the document into the body of a string literal. Tabs and line feeds can be dropped
// anywhere, because quoted() has written those inside strings as escapes; blanks need the
// insideString test, since a label may hold them.
template <typename REAL>
std::string JSONUIAux<REAL>::flatten(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    bool insideString = false;
    bool escaped = false;  // the byte follows a backslash inside a string
    for (const char c : text) {
        const bool literal = escaped;
        escaped = false;
        switch (c) {
        case '"':
            out += "\\\"";
            // An escaped quote is text and leaves the string open: in "a\" b" the backslash sets
            // the flag, so the blank before b is kept.
            if (!literal) insideString = !insideString;
            break;
        case '\\':
            out += "\\\\";
            // The second backslash of a pair is text and must not escape what follows: in "a\\"
            // the last quote still ends the string.
            escaped = insideString && !literal;
            break;
        case '\t':
        case '\n':
            break;
        case ' ':
            if (insideString) out += ' ';
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The member bodies are in this source file, so a writer for another REAL needs its own
// instantiation here.
template class JSONUIAux<float>;
