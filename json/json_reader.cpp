#include "json/json_reader.h"

#include <utility>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code point as UTF-8.
void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The escape after a backslash (the cursor just past the backslash), as the
// writer makes them: \" \\ \/ \b \f \n \r \t and \u with four hex digits.
// Appends the byte it stands for and advances past it; anything else is no
// escape, and the backslash is then an ordinary byte.
bool readEscape(const char*& cursor, std::string& out)
{
    static const char kPlain[] = "\"\\/";
    static const struct {
        char letter;
        char byte;
    } kControls[] = {{'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
    const char c = *cursor;
    if (c == '\0') return false;
    for (const char* p = kPlain; *p; ++p) {
        if (c == *p) {
            out += c;
            ++cursor;
            return true;
        }
    }
    for (const auto& control : kControls) {
        if (c == control.letter) {
            out += control.byte;
            ++cursor;
            return true;
        }
    }
    if (c != 'u') return false;
    unsigned code = 0;
    for (int i = 1; i <= 4; ++i) {
        const int digit = hexDigit(cursor[i]);  // stops at the NUL, which is no digit
        if (digit < 0) return false;
        code = code * 16 + static_cast<unsigned>(digit);
    }
    appendUtf8(out, code);
    cursor += 5;
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The item fields that take a plain string value.
std::string itemInfo::*fieldNamed(const std::string& key)
{
    static const struct {
        const char* key;
        std::string itemInfo::*field;
    } kFields[] = {
        {"label", &itemInfo::label}, {"url", &itemInfo::url},   {"address", &itemInfo::address},
        {"index", &itemInfo::index}, {"init", &itemInfo::init}, {"min", &itemInfo::min},
        {"max", &itemInfo::max},     {"step", &itemInfo::step},
    };
    for (const auto& entry : kFields) {
        if (key == entry.key) return entry.field;
    }
    return nullptr;
}

// { "key": "value" }, each token in turn; what was consumed before a failing
// token stays consumed.
bool readPair(const char*& cursor, std::string& key, std::string& value)
{
    return expectChar(cursor, '{') && readQuotedString(cursor, key) && expectChar(cursor, ':') &&
           readQuotedString(cursor, value) && expectChar(cursor, '}');
}

// The pairs of a "meta" list whose opening bracket has been read, then its
// closing bracket. A pair that cannot be read is skipped up to the next comma
// at that spot; an empty list is accepted.
template <typename Store>
bool readMetaList(const char*& cursor, Store store)
{
    for (;;) {
        std::string key;
        std::string value;
        if (readPair(cursor, key, value)) store(key, value);
        skipSpaces(cursor);
        if (*cursor != ',') break;
        ++cursor;
    }
    return expectChar(cursor, ']');
}

// A list of strings, the cursor on its opening bracket. On an entry that is
// not a string the cursor goes back to the bracket.
bool readStringList(const char*& cursor, std::vector<std::string>& list)
{
    const char* const bracket = cursor;
    do {
        ++cursor;  // the bracket, later the comma
        std::string entry;
        if (!readQuotedString(cursor, entry)) {
            cursor = bracket;
            return false;
        }
        list.push_back(entry);
        skipSpaces(cursor);
    } while (*cursor == ',');
    return expectChar(cursor, ']');
}

// The items of a list whose opening bracket has been read, then its closing
// bracket. An empty list (a box without children, a processor without
// controls) holds no item.
bool readItemList(const char*& cursor, JSONItems& items, int depth)
{
    skipSpaces(cursor);
    if (*cursor != ']') {
        for (;;) {
            if (!readItem(cursor, items, depth)) return false;
            skipSpaces(cursor);
            if (*cursor != ',') break;
            ++cursor;
        }
    }
    return expectChar(cursor, ']');
}

}  // namespace

void skipSpaces(const char*& cursor)
{
    while (isBlank(*cursor)) ++cursor;
}

bool expectChar(const char*& cursor, char c)
{
    skipSpaces(cursor);
    if (*cursor != c) return false;
    ++cursor;
    return true;
}

bool readQuotedString(const char*& cursor, std::string& out)
{
    skipSpaces(cursor);
    if (*cursor != '"') return false;
    std::string text;
    const char* at = cursor + 1;
    while (*at != '"' && *at != '\0') {
        if (*at == '\\') {
            const char* after = at + 1;
            if (readEscape(after, text)) {
                at = after;
                continue;
            }
        }
        text += *at++;
    }
    if (*at == '\0') return false;
    out = std::move(text);
    cursor = at + 1;
    return true;
}

bool readItem(const char*& cursor, JSONItems& items, int depth)
{
    if (!expectChar(cursor, '{')) return false;
    do {
        std::string key;
        if (!readQuotedString(cursor, key)) return false;
        // Field keys go to the item created last; before any item there is
        // none, and their values are read and dropped.
        itemInfo* const current = items.empty() ? nullptr : items.back().get();

        if (key == "type") {
            std::string value;
            if (expectChar(cursor, ':') && readQuotedString(cursor, value)) {
                items.push_back(std::make_unique<itemInfo>());
                items.back()->type = value;
            }
        } else if (std::string itemInfo::*field = fieldNamed(key)) {
            std::string value;
            if (expectChar(cursor, ':') && readQuotedString(cursor, value) && current) current->*field = value;
        } else if (key == "meta") {
            if (!expectChar(cursor, ':') || !expectChar(cursor, '[')) return false;
            const bool closed = readMetaList(cursor, [current](const std::string& k, const std::string& v) {
                if (current) current->meta.emplace_back(k, v);
            });
            if (!closed) return false;
        } else if (key == "items") {
            // This item is a box one level inside the `depth` boxes around it.
            if (depth >= kMaxBoxDepth) return false;
            if (expectChar(cursor, ':') && expectChar(cursor, '[')) {
                if (!readItemList(cursor, items, depth + 1)) return false;
                items.push_back(std::make_unique<itemInfo>());
                items.back()->type = "close";
            }
        }
        // Any other key: its value is not read, so the item fails below.
    } while (expectChar(cursor, ','));
    return expectChar(cursor, '}');
}

void readDocument(const char*& cursor, std::map<std::string, std::string>& metadataTable,
                  std::map<std::string, std::vector<std::string>>& listTable, JSONItems& items)
{
    expectChar(cursor, '{');
    for (;;) {
        std::string key;
        bool memberDone = false;
        if (readQuotedString(cursor, key)) {
            if (key == "meta") {
                if (expectChar(cursor, ':') && expectChar(cursor, '[')) {
                    memberDone = readMetaList(cursor, [&metadataTable](const std::string& k, const std::string& v) {
                        metadataTable[k] = v;
                    });
                }
            } else if (expectChar(cursor, ':')) {
                std::string value;
                std::vector<std::string> list;
                if (readQuotedString(cursor, value)) {
                    metadataTable[key] = value;
                    memberDone = true;
                } else if (*cursor == '[' && readStringList(cursor, list)) {
                    listTable[key] = list;
                    memberDone = true;
                }
            }
        }
        if (!memberDone && key == "ui" && expectChar(cursor, '[')) {
            // Every item of the list; a malformed item ends the document.
            if (!readItemList(cursor, items, 0)) break;
        }
        if (!expectChar(cursor, ',')) break;
    }
    expectChar(cursor, '}');
}
