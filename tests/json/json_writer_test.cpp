/*
 * Drives JSONUI with hand-made calls or describeExampleProcessor and compares the text it writes,
 * mostly byte for byte. The control cases pair a walk with the text expected in the "ui" list.
 * documentWithControls wraps that text in a fixed header, and one test runs each case on a new
 * writer. Tabs, blanks, commas and line feeds all count, so a change to the writer's layout has to
 * be made in these strings too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "example_document.h"
#include "json/json_ui.h"

namespace {

TEST(JsonWriter, WritesTheExampleProcessorByteForByte)
{
    // The two numbers are the input and output channel counts and come back as "6" in the header.
    JSONUI writer(6, 6);
    describeExampleProcessor(writer);
    const std::string document = writer.JSON(false);
    EXPECT_EQ(document, kExampleDocument);
    // 43 lines: 42 line feeds and none at the end.
    EXPECT_EQ(std::count(document.begin(), document.end(), '\n'), 42);
    EXPECT_EQ(document.back(), '}');
}

TEST(JsonWriter, FlatFormIsTheExampleOnOneLineWithEscapedQuotes)
{
    JSONUI writer(6, 6);
    describeExampleProcessor(writer);
    // In these raw strings a backslash is a real character: the flat form puts one before each
    // quote, so the result can stand inside a C string literal. Entries keep the order of the
    // indented form.
    const std::string expected =
        R"json({\"name\":\"kavrel\",\"filename\":\"kavrel.dsp\",\"inputs\":\"6\",\"outputs\":\"6\",)json"
        R"json(\"meta\":[{\"name\":\"kavrel\"},{\"filename\":\"kavrel.dsp\"},{\"version\":\"1.1\"}],)json"
        R"json(\"ui\":[{\"type\":\"vgroup\",\"label\":\"Oscillator\",\"items\":[)json"
        R"json({\"type\":\"hslider\",\"label\":\"freq\",\"address\":\"/Oscillator/freq\",)json"
        R"json(\"meta\":[{\"unit\":\"Hz\"}],\"init\":\"1000\",\"min\":\"20\",\"max\":\"24000\",\"step\":\"1\"},)json"
        R"json({\"type\":\"hslider\",\"label\":\"volume\",\"address\":\"/Oscillator/volume\",)json"
        R"json(\"meta\":[{\"unit\":\"dB\"}],\"init\":\"-24\",\"min\":\"-96\",\"max\":\"0\",\"step\":\"0.1\"}]}]})json";
    EXPECT_EQ(writer.JSON(true), expected);
}

TEST(JsonWriter, FlattenKeepsSpacesOnlyInsideStringsAndEscapesQuotesAndBackslashes)
{
    struct Case {
        std::string text;
        std::string flat;
    };
    // Blanks, tabs and line feeds outside strings are dropped, while carriage returns and UTF-8
    // bytes pass through. In the case with two backslashes before the quote, the pair is one
    // escaped backslash, so the quote does close the string and the blank before b goes. The
    // output doubles both backslashes and adds one for the quote.
    const Case cases[] = {
        {"{ \"my gain\": \"6 dB\" }\n\t", R"({\"my gain\":\"6 dB\"})"},
        {"\"a\\b\"", R"(\"a\\b\")"},
        // A quote that no backslash escapes toggles the flag like any other.
        {"\"a\"b c\"", R"(\"a\"bc\")"},
        // An escaped quote stays inside its string, and so do its spaces.
        {"\"a\\\"b c\" d", R"(\"a\\\"b c\"d)"},
        {"\"a\\\\\" b", R"(\"a\\\\\"b)"},
        {"\r\xC3\xA9 x", "\r\xC3\xA9x"},
    };
    for (const Case& c : cases) EXPECT_EQ(JSONUI::flatten(c.text), c.flat) << c.text;
}

// The whole document of a one-in one-out processor without metadata whose
// control section is `ui` (the text between "ui": [ and its closing line).
std::string documentWithControls(const std::string& ui)
{
    // The opener has no blank after its bracket. A list with controls adds that blank itself,
    // which is why the expected texts below start with a blank and a line feed.
    return "{\n\t\"name\": \"\",\n\t\"filename\": \"\",\n\t\"inputs\": \"1\",\n\t\"outputs\": \"1\",\n\t\"ui\": [" + ui +
           "\n\t]\n}";
}

// The claim is printed when a case fails, the walk makes the calls on a fresh writer, and the last
// member is the text expected inside the list.
struct ControlCase {
    const char* claim;
    std::function<void(JSONUI&)> walk;
    std::string ui;
};

// Installs a path table through init, leaving the other facts empty and the counts at 1 so that
// the header still matches documentWithControls. With a filled table each control gets an "index"
// line; without one the line is absent.
void setPathTable(JSONUI& w, const std::map<std::string, int>& table)
{
    w.init("", "", 1, 1, "", "", "", "", {}, {}, "", table);
}

// Controls write type, label, address, index, pairs and numbers in that order, with a sound file's
// url before its address. Whichever entry comes last has no comma. Items stand two tabs deep at
// the top level and four inside one box, with their keys one tab deeper.
const ControlCase kControlCases[] = {
    {"no controls: an opener without trailing space", [](JSONUI&) {}, ""},
    {"an empty box: its items opener is followed directly by the closing bracket",
     [](JSONUI& w) {
         // A filled "items" list opens with a bracket and a blank, an empty one with the bracket
         // alone, so the blank belongs to the first item.
         w.openHorizontalBox("Empty");
         w.closeBox();
     },
     " \n\t\t{\n\t\t\t\"type\": \"hgroup\",\n\t\t\t\"label\": \"Empty\",\n\t\t\t\"items\": [\n\t\t\t]\n\t\t}"},
    {"a button without metadata ends with its address and no comma",
     [](JSONUI& w) { w.addButton("gate", nullptr); },
     " \n\t\t{\n\t\t\t\"type\": \"button\",\n\t\t\t\"label\": \"gate\",\n\t\t\t\"address\": \"/gate\"\n\t\t}"},
    {"a button with metadata: comma after the address, none after the list",
     [](JSONUI& w) {
         float zone = 0;
         w.declare(&zone, "tooltip", "on");
         w.addButton("gate", &zone);
     },
     " \n\t\t{\n\t\t\t\"type\": \"button\",\n\t\t\t\"label\": \"gate\",\n\t\t\t\"address\": \"/gate\",\n"
     "\t\t\t\"meta\": [\n\t\t\t\t{ \"tooltip\": \"on\" }\n\t\t\t]\n\t\t}"},
    {"a button with an index and no metadata ends with its index; a path missing from the table gets -1",
     [](JSONUI& w) {
         // The table has to hold some entry for index lines to appear. "/gate" is not in it and
         // gets -1.
         setPathTable(w, {{"/other", 1}});
         w.addButton("gate", nullptr);
     },
     " \n\t\t{\n\t\t\t\"type\": \"button\",\n\t\t\t\"label\": \"gate\",\n\t\t\t\"address\": \"/gate\",\n"
     "\t\t\t\"index\": \"-1\"\n\t\t}"},
    {"a check box with an index and two pairs",
     [](JSONUI& w) {
         // Pairs are written in the order they were declared, with a comma between them and none
         // after the last.
         setPathTable(w, {{"/mute", 3}});
         w.declare(nullptr, "a", "1");
         w.declare(nullptr, "b", "2");
         w.addCheckButton("mute", nullptr);
     },
     " \n\t\t{\n\t\t\t\"type\": \"checkbox\",\n\t\t\t\"label\": \"mute\",\n\t\t\t\"address\": \"/mute\",\n"
     "\t\t\t\"index\": \"3\",\n\t\t\t\"meta\": [\n\t\t\t\t{ \"a\": \"1\" },\n\t\t\t\t{ \"b\": \"2\" }\n\t\t\t]\n\t\t}"},
    {"box metadata stand between label and items; entries and bargraphs inside the box, numbers as %g",
     [](JSONUI& w) {
         // The address turns the blank of "My Box" into an underscore while the label keeps it, so
         // table keys must use the underscore form.
         setPathTable(w, {{"/My_Box/level", 7}});
         float zone = 0;
         w.declare(nullptr, "tooltip", "box");
         w.openVerticalBox("My Box");
         // %g keeps six significant digits, so 1234567 becomes 1.23457e+06 and precision is lost.
         // The minimum lies above the maximum here, and the writer passes both on unchecked.
         w.addNumEntry("n e", &zone, 1234567.0f, 1e-07f, 0.0f, 0.1f);
         w.declare(&zone, "unit", "dB");
         // Bargraphs have neither initial value nor step, so "max" ends the item.
         w.addVerticalBargraph("level", &zone, -96.0f, 24000.0f);
         w.closeBox();
     },
     " \n\t\t{\n\t\t\t\"type\": \"vgroup\",\n\t\t\t\"label\": \"My Box\",\n"
     "\t\t\t\"meta\": [\n\t\t\t\t{ \"tooltip\": \"box\" }\n\t\t\t],\n\t\t\t\"items\": [ "
     "\n\t\t\t\t{\n\t\t\t\t\t\"type\": \"nentry\",\n\t\t\t\t\t\"label\": \"n e\",\n"
     "\t\t\t\t\t\"address\": \"/My_Box/n_e\",\n\t\t\t\t\t\"index\": \"-1\",\n"
     "\t\t\t\t\t\"init\": \"1.23457e+06\",\n\t\t\t\t\t\"min\": \"1e-07\",\n\t\t\t\t\t\"max\": \"0\",\n"
     "\t\t\t\t\t\"step\": \"0.1\"\n\t\t\t\t},"
     "\n\t\t\t\t{\n\t\t\t\t\t\"type\": \"vbargraph\",\n\t\t\t\t\t\"label\": \"level\",\n"
     "\t\t\t\t\t\"address\": \"/My_Box/level\",\n\t\t\t\t\t\"index\": \"7\",\n"
     "\t\t\t\t\t\"meta\": [\n\t\t\t\t\t\t{ \"unit\": \"dB\" }\n\t\t\t\t\t],\n"
     "\t\t\t\t\t\"min\": \"-96\",\n\t\t\t\t\t\"max\": \"24000\"\n\t\t\t\t}"
     "\n\t\t\t]\n\t\t}"},
    {"a sound file has url and index, and drops the pairs declared for it",
     [](JSONUI& w) {
         // The button added after the sound file shows no pairs, which proves that "unit" was
         // discarded and not carried over to the next control.
         setPathTable(w, {{"/sample", 2}});
         w.declare(nullptr, "unit", "x");
         w.addSoundfile("sample", "drum.wav", nullptr);
         w.addButton("b", nullptr);
     },
     " \n\t\t{\n\t\t\t\"type\": \"soundfile\",\n\t\t\t\"label\": \"sample\",\n\t\t\t\"url\": \"drum.wav\",\n"
     "\t\t\t\"address\": \"/sample\",\n\t\t\t\"index\": \"2\"\n\t\t},"
     "\n\t\t{\n\t\t\t\"type\": \"button\",\n\t\t\t\"label\": \"b\",\n\t\t\t\"address\": \"/b\",\n"
     "\t\t\t\"index\": \"-1\"\n\t\t}"},
};

TEST(JsonWriter, WritesEveryControlKindWithTheCommaRules)
{
    for (const ControlCase& c : kControlCases) {
        // A new writer for each case keeps path tables, pending pairs and open boxes from leaking
        // into the next.
        JSONUI writer(1, 1);
        c.walk(writer);
        EXPECT_EQ(writer.JSON(false), documentWithControls(c.ui)) << c.claim;
    }
}

TEST(JsonWriter, FirstDeclaredNameWinsAndEveryPairIsWritten)
{
    // The header takes the first name only, but the pair list keeps both, in order and duplicates
    // included.
    JSONUI writer(2, 2);
    writer.declare("name", "first");
    writer.declare("name", "second");
    EXPECT_EQ(writer.JSON(false),
              "{\n\t\"name\": \"first\",\n\t\"filename\": \"\",\n\t\"inputs\": \"2\",\n\t\"outputs\": \"2\",\n"
              "\t\"meta\": [ \n\t\t{ \"name\": \"first\" },\n\t\t{ \"name\": \"second\" }\n\t],\n"
              "\t\"ui\": [\n\t]\n}");
}

TEST(JsonWriter, InitFactsComeInTheirFixedOrderAndTheGivenNameWins)
{
    // The counts given to init replace the constructor's zeros, as the 3 and 4 in the text show.
    JSONUI writer(0, 0);
    // The arguments are not in output order: the key and the code are passed before the version
    // but written after the size.
    writer.init("proc", "proc.dsp", 3, 4, "abc123", "c0de", "2.0", "-O2", {"lib1", "lib2"}, {"/usr/x"}, "512", {});
    // Declared after init has set a name, this one reaches the pair list but not the header.
    writer.declare("name", "declared");
    EXPECT_EQ(writer.JSON(false),
              "{\n\t\"name\": \"proc\",\n\t\"filename\": \"proc.dsp\",\n\t\"version\": \"2.0\",\n"
              "\t\"compile_options\": \"-O2\",\n\t\"library_list\": [\"lib1\",\"lib2\"],\n"
              "\t\"include_pathnames\": [\"/usr/x\"],\n\t\"size\": \"512\",\n\t\"sha_key\": \"abc123\",\n"
              "\t\"code\": \"c0de\",\n\t\"inputs\": \"3\",\n\t\"outputs\": \"4\",\n"
              "\t\"meta\": [ \n\t\t{ \"name\": \"declared\" }\n\t],\n\t\"ui\": [\n\t]\n}");
}

TEST(JsonWriter, AddressIndexIsTheTableEntryOrMinusOne)
{
    JSONUI writer(1, 1);
    // The stored -5 comes back unchanged, so not every negative result means a missing path; -1 is
    // what a missing path gives.
    setPathTable(writer, {{"/a", 12}, {"/b", -5}});
    EXPECT_EQ(writer.getAddressIndex("/a"), "12");
    EXPECT_EQ(writer.getAddressIndex("/b"), "-5");
    EXPECT_EQ(writer.getAddressIndex("/c"), "-1");
}

TEST(JsonWriter, LabelsAreEscapedAndAnUnbalancedCloseDoesNotFail)
{
    JSONUI writer(1, 1);
    // Three closes with no box open must leave the path at the top level, so the button's address
    // still starts with a single slash and its own label.
    writer.closeBox();
    writer.closeBox();
    writer.closeBox();
    writer.addButton("a\"b\\c", nullptr);
    const std::string document = writer.JSON(false);
    EXPECT_NE(document.find(R"("label": "a\"b\\c")"), std::string::npos) << document;
    // Quotes and backslashes are escaped in the address as in the label. They are not turned into
    // underscores the way blanks are.
    EXPECT_NE(document.find(R"("address": "/a\"b\\c")"), std::string::npos) << document;
}

TEST(JsonWriter, QuotesBackslashesAndControlBytesAreEscapedInEveryString)
{
    JSONUI writer(1, 1);
    // One pair describes the whole document and the next belongs to a control, so both ways of
    // writing pairs are checked for keys and values.
    writer.declare("k\"ey", "v\\al\nue");
    writer.declare(nullptr, "tab\tkey", "bell\x07\x1f");
    writer.addButton("line\rfeed\bform\f \xC3\xA9", nullptr);
    const std::string document = writer.JSON(false);
    EXPECT_NE(document.find(R"({ "k\"ey": "v\\al\nue" })"), std::string::npos) << document;
    EXPECT_NE(document.find(R"({ "tab\tkey": "bell\u0007\u001f" })"), std::string::npos) << document;
    // An ordinary literal, because the two UTF-8 bytes must be the real ones; they pass through
    // unescaped.
    EXPECT_NE(document.find("\"label\": \"line\\rfeed\\bform\\f \xC3\xA9\""), std::string::npos) << document;
}

}  // namespace
