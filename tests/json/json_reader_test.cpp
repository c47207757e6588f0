/*
 * Checks how the reader splits a document into three results: metadata strings, string lists and a
 * flat list of items, in which a box is followed by its content and then by a "close" item. A
 * helper reads a text and turns each item into one line, so the table can state its expectations
 * as plain strings. Reading stops at the first thing it cannot take and keeps what it has stored
 * by then, and many cases fix exactly where that is. Further tests cover the cursor, the nesting
 * limit and a document cut off at any length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "example_document.h"
#include "json/json_reader.h"

namespace {

using StringTable = std::map<std::string, std::string>;
using ListTable = std::map<std::string, std::vector<std::string>>;

// One line per item: its type, then every non-empty field as key=value, then
// its metadata pairs.
std::string summary(const itemInfo& item)
{
    std::string text = item.type;
    // The order here is the order in the expected lines, so moving an entry would break the table
    // below.
    const std::pair<const char*, const std::string*> fields[] = {
        {"label", &item.label}, {"url", &item.url}, {"address", &item.address}, {"index", &item.index},
        {"init", &item.init},   {"min", &item.min}, {"max", &item.max},         {"step", &item.step},
    };
    for (const auto& field : fields) {
        // An empty field is left out, so these lines cannot tell a field that was read as empty
        // from one that was absent.
        if (!field.second->empty()) text += std::string(" ") + field.first + "=" + *field.second;
    }
    for (const auto& pair : item.meta) text += " {" + pair.first + "=" + pair.second + "}";
    return text;
}

struct ReadResult {
    StringTable metadata;
    ListTable lists;
    std::vector<std::string> items;
};

// Runs the reader on a fresh set of results. Neither its return value nor the final cursor is
// passed on, so a test sees a failed read only by what is missing.
ReadResult read(const std::string& text)
{
    ReadResult result;
    JSONItems items;
    // Points into the caller's string, which must stay alive and unchanged until reading is done.
    const char* cursor = text.c_str();
    readDocument(cursor, result.metadata, result.lists, items);
    // The items are turned into text here, before the local list that holds them goes away.
    for (const auto& item : items) result.items.push_back(summary(*item));
    return result;
}

// One document and all it must yield. The claim is printed when the case fails, and an empty table
// means that nothing may have been stored.
struct ReaderCase {
    const char* claim;
    std::string text;
    StringTable metadata;
    ListTable lists;
    std::vector<std::string> items;
};

// The raw strings keep their backslashes, so the reader and not the compiler sees the escapes.
// Top-level strings and the pairs of "meta" share one table, where the later entry wins: "top"
// gives way to "pair". A failure stops everything after it: in the case with "inputs": 6, "name"
// is kept, but "outputs" and the button are not reached. An item that fails on an unknown key
// still stays in the list with the fields read so far.
const ReaderCase kReaderCases[] = {
    {"the example document",
     kExampleDocument,
     {{"name", "kavrel"}, {"filename", "kavrel.dsp"}, {"version", "1.1"}, {"inputs", "6"}, {"outputs", "6"}},
     {},
     {"vgroup label=Oscillator",
      "hslider label=freq address=/Oscillator/freq init=1000 min=20 max=24000 step=1 {unit=Hz}",
      "hslider label=volume address=/Oscillator/volume init=-24 min=-96 max=0 step=0.1 {unit=dB}", "close"}},
    {"an escaped quote stays in its string and reading goes on",
     R"({ "ui": [ { "type": "button", "label": "a\"b", "address": "/x" } ], "name": "after" })",
     {{"name", "after"}},
     {},
     {"button label=a\"b address=/x"}},
    {"every escape the writer makes is turned back into its byte",
     R"({ "name": "q\" s\\ sl\/ b\b f\f n\n r\r t\t u\u0001\u001F", "ui": [ ] })",
     {{"name", "q\" s\\ sl/ b\b f\f n\n r\r t\t u\x01\x1f"}},
     {},
     {}},
    {"a \\u escape beyond ASCII becomes UTF-8",
     R"({ "name": "\u00e9\u20AC", "ui": [ ] })",
     {{"name", "\xC3\xA9\xE2\x82\xAC"}},
     {},
     {}},
    {"a backslash before any other byte, or before a short \\u, is an ordinary byte",
     R"({ "name": "a\qb\u12x", "ui": [ ] })",
     {{"name", "a\\qb\\u12x"}},
     {},
     {}},
    {"empty metadata lists add nothing and reading goes on",
     R"({ "meta": [ ], "name": "k", "ui": [ { "type": "button", "meta": [ ], "label": "b" } ] })",
     {{"name", "k"}},
     {},
     {"button label=b"}},
    {"a number-valued member ends the document there",
     R"({ "name": "k", "inputs": 6, "outputs": "6", "ui": [ { "type": "button", "label": "b" } ] })",
     {{"name", "k"}},
     {},
     {}},
    {"the later of a metadata pair and a top-level member with the same key wins",
     R"({ "name": "top", "meta": [ { "name": "pair" }, { "version": "1" } ], "version": "2" })",
     {{"name", "pair"}, {"version", "2"}},
     {},
     {}},
    {"blanks of all six kinds stand before tokens",
     "\v{\f\"name\"\r:\t\"k\"\n,\v\"ui\" \f: [\r{\t\"type\"\n:\v\"button\" } ] }",
     {{"name", "k"}},
     {},
     {"button"}},
    {"string lists go to the list table",
     R"({ "library_list": ["a","b"], "include_pathnames": [ "p" ], "name": "k" })",
     {{"name", "k"}},
     {{"library_list", {"a", "b"}}, {"include_pathnames", {"p"}}},
     {}},
    {"a list with an entry that is not a string is not stored and ends the document",
     R"({ "library_list": ["a", 7], "name": "k" })",
     {},
     {},
     {}},
    {"field keys before any item are read and dropped, and the item goes on",
     R"({ "ui": [ { "label": "orphan", "meta": [ { "k": "v" } ], "type": "button", "label": "b" } ] })",
     {},
     {},
     {"button label=b"}},
    {"every item of the ui list is read, then the members after it",
     R"({ "ui": [ { "type": "button", "label": "a" }, { "type": "checkbox", "label": "b" } ], "name": "after" })",
     {{"name", "after"}},
     {},
     {"button label=a", "checkbox label=b"}},
    {"an empty ui list is read and the members after it too",
     R"({ "ui": [ ], "name": "after" })",
     {{"name", "after"}},
     {},
     {}},
    {"an empty box reads as the box and its close, and the items after it follow",
     R"({ "ui": [ { "type": "vgroup", "label": "v", "items": [ { "type": "hgroup", "label": "e", "items": [
        ] }, { "type": "button", "label": "b" } ] } ] })",
     {},
     {},
     {"vgroup label=v", "hgroup label=e", "close", "button label=b", "close"}},
    {"an unknown key fails the item and ends the document",
     R"({ "ui": [ { "type": "button", "label": "b", "colour": "red" } ], "name": "after" })",
     {},
     {},
     {"button label=b"}},
    {"an unterminated string is not read",
     R"({ "name": "k", "version": "1.1)",
     {{"name", "k"}},
     {},
     {}},
    {"missing outer braces change nothing",
     R"("name": "k", "ui": [ { "type": "button", "label": "b" } ])",
     {{"name", "k"}},
     {},
     {"button label=b"}},
    {"keys after a box's items apply to its close item",
     R"({ "ui": [ { "type": "vgroup", "items": [ ], "label": "late" } ] })",
     {},
     {},
     {"vgroup", "close label=late"}},
};

TEST(JsonReader, ReadsTheCasesOfTheTable)
{
    for (const ReaderCase& c : kReaderCases) {
        const ReadResult result = read(c.text);
        EXPECT_EQ(result.metadata, c.metadata) << c.claim;
        EXPECT_EQ(result.lists, c.lists) << c.claim;
        EXPECT_EQ(result.items, c.items) << c.claim;
    }
}

TEST(JsonReader, QuotedStringsTakeEveryByteAndLeaveTheCursorOnFailure)
{
    const char* text = "  \"a b\\c\xC3\xA9\" rest";
    const char* cursor = text;
    std::string out = "unchanged";
    // The string holds a backslash before c, which is no escape, so both bytes are kept, as are
    // the two UTF-8 bytes after them.
    ASSERT_TRUE(readQuotedString(cursor, out));
    EXPECT_EQ(out, "a b\\c\xC3\xA9");
    // On success the cursor stands just behind the closing quote, and the blank after it is not
    // skipped.
    EXPECT_STREQ(cursor, " rest");

    const char* unterminated = "  \"abc";
    cursor = unterminated;
    out = "unchanged";
    EXPECT_FALSE(readQuotedString(cursor, out));
    // A failed read must not leave half a string behind.
    EXPECT_EQ(out, "unchanged");
    // The two blanks are passed, but the cursor goes back to the opening quote and does not stay
    // at the end of the text.
    EXPECT_EQ(cursor, unterminated + 2);

    const char* bare = " \t7";
    cursor = bare;
    EXPECT_FALSE(readQuotedString(cursor, out));
    // Blanks are skipped here too, and the cursor rests on the 7, the byte that is not a quote.
    EXPECT_EQ(cursor, bare + 2);
}

TEST(JsonReader, ExpectCharSkipsBlanksAndStopsOnTheFirstOtherByte)
{
    const char* text = " \t\n\v\f\r:x";
    const char* cursor = text;
    EXPECT_FALSE(expectChar(cursor, ','));
    // The six blanks are used up but the colon is not, so the next call can still find it.
    EXPECT_EQ(cursor, text + 6);
    // A match moves the cursor past the character.
    EXPECT_TRUE(expectChar(cursor, ':'));
    EXPECT_EQ(*cursor, 'x');
    // Bytes above 0x7F are not blanks.
    const char* high = "\xA0:";
    // The byte 0xA0 is a no-break space in Latin-1 and negative where char is signed, so a test
    // for blanks that depends on locale or sign could go wrong on it.
    cursor = high;
    EXPECT_FALSE(expectChar(cursor, ':'));
    EXPECT_EQ(cursor, high);
}

// Builds boxes inside one another with a button in the innermost, closes them all and adds a last
// member. That member is read only if every box was closed properly.
std::string nestedBoxes(int depth)
{
    std::string text = R"({ "ui": [ )";
    for (int i = 0; i < depth; ++i) text += R"({ "type": "vgroup", "label": "b", "items": [ )";
    text += R"({ "type": "button", "label": "deep" })";
    for (int i = 0; i < depth; ++i) text += " ] }";
    text += R"( ], "name": "after" })";
    return text;
}

TEST(JsonReader, ReadsBoxesNested256DeepAndStopsAtThe257th)
{
    const ReadResult allowed = read(nestedBoxes(kMaxBoxDepth));
    // Each box gives two items, itself and its close, and the button one more: a depth of 256
    // makes 513. The button follows all the opening items, so its index equals the depth.
    ASSERT_EQ(allowed.items.size(), 2u * kMaxBoxDepth + 1);
    EXPECT_EQ(allowed.items[kMaxBoxDepth], "button label=deep");
    EXPECT_EQ(allowed.items.back(), "close");
    EXPECT_EQ(allowed.metadata, (StringTable{{"name", "after"}}));

    // The 257th box stays, with what was read before it; nothing after it is read.
    const ReadResult tooDeep = read(nestedBoxes(kMaxBoxDepth + 1));
    // The box that goes too deep is stored before reading fails, which makes 257 items. There is
    // no button and no "close" among them.
    ASSERT_EQ(tooDeep.items.size(), static_cast<size_t>(kMaxBoxDepth + 1));
    for (const std::string& item : tooDeep.items) EXPECT_EQ(item, "vgroup label=b");
    EXPECT_TRUE(tooDeep.metadata.empty());
}

TEST(JsonReader, DeepHostileNestingDoesNotExhaustTheStack)
{
    std::string text = R"({ "ui": [ )";
    // The boxes are never closed. A reader that called itself for each of them would go 200000
    // calls deep; the depth limit has to end it long before.
    for (int i = 0; i < 200000; ++i) text += R"({"type":"vgroup","items":[ )";
    const ReadResult result = read(text);
    EXPECT_EQ(result.items.size(), static_cast<size_t>(kMaxBoxDepth + 1));
}

TEST(JsonReader, EveryTruncationOfTheExampleYieldsAPrefixOfItsContent)
{
    const ReadResult full = read(kExampleDocument);
    std::vector<std::string> fullTypes;
    // Only the types are compared later, because an item cut short may lack fields. "close" has no
    // blank, so find returns npos and substr takes the whole string.
    for (const std::string& item : full.items) fullTypes.push_back(item.substr(0, item.find(' ')));

    // Includes the full length, so the complete document passes through the same checks.
    for (size_t length = 0; length <= kExampleDocument.size(); ++length) {
        // An exact-size buffer, so a read past the terminator is caught by the
        // address sanitizer.
        std::unique_ptr<char[]> text(new char[length + 1]);
        std::memcpy(text.get(), kExampleDocument.data(), length);
        text[length] = '\0';

        StringTable metadata;
        ListTable lists;
        JSONItems items;
        const char* cursor = text.get();
        readDocument(cursor, metadata, lists, items);

        ASSERT_GE(cursor, text.get());
        // The cursor may stand on the terminator but not beyond it.
        ASSERT_LE(cursor, text.get() + length);
        ASSERT_LE(items.size(), fullTypes.size()) << length;
        // A cut type string is unterminated and must not be stored, so each type found has to be
        // whole and in its place.
        for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->type, fullTypes[i]) << length;
        // Values must be whole as well: a cut inside "kavrel" may not leave "kav". For a key that
        // the full document lacks, at() throws and the test fails.
        for (const auto& entry : metadata) EXPECT_EQ(full.metadata.at(entry.first), entry.second) << length;
        EXPECT_TRUE(lists.empty());
    }
}

}  // namespace
