/*
 * Builds small property-list documents as strings, runs them through parsePlist, and checks the
 * PlistValue tree that comes back. The good documents cover value kinds, key order, conversions
 * between kinds and repeated keys. The bad ones go through a table that checks the error text and
 * that the result stays empty. The last test goes through loadPlistAsset and real files instead,
 * so it points the shared asset root at a temporary folder and has to put the old root back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/Assets.h"
#include "engine/Plist.h"

using eng::PlistValue;
using eng::parsePlist;

namespace {

// The XML declaration and DOCTYPE come first in each document made by doc(), so the parser has to
// step over both before it reaches a value.
const char* const kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Adds the header and the plist element around a body, so a case spells out just the part it is
// about. The body may be empty or hold two values, which the error cases use.
std::string doc(const std::string& body) { return std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>"; }

}  // namespace

// One dict holds each kind once. The order of its keys matters as much as the values, because dict
// is a sequence of pairs and not a sorted map.
TEST(Plist, ReadsEveryValueKindInFileOrder) {
    const std::string text = doc(R"(
<dict>
  <key>View1</key>
  <array><string>zero</string><string>one &amp; two</string></array>
  <key>maxParticles</key><integer>300</integer>
  <key>angle</key><real>-90.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>blob</key><data>AAEC</data>
  <key>when</key><date>2020-01-01T00:00:00Z</date>
  <key>inner</key><dict><key>deep</key><array><integer>-7</integer></array></dict>
  <key>empty</key><string></string>
</dict>)");
    PlistValue v;
    std::string err;
    ASSERT_TRUE(parsePlist(text, "t.plist", v, err)) << err;
    ASSERT_EQ(v.type, PlistValue::Type::Dict);
    // Sorting would put "angle" first. Comparing against the written order shows that the parser
    // keeps the order of the file.
    std::vector<std::string> keys;
    for (auto& kv : v.dict) keys.push_back(kv.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"View1", "maxParticles", "angle", "on", "off", "blob", "when", "inner", "empty"}));

    const PlistValue* arr = v.get("View1");
    ASSERT_TRUE(arr && arr->type == PlistValue::Type::Array);
    ASSERT_EQ(arr->array.size(), 2u);
    EXPECT_EQ(arr->array[1].string, "one & two");
    EXPECT_EQ(v.get("maxParticles")->integer, 300);
    EXPECT_EQ(v.get("angle")->real, -90.5);
    EXPECT_TRUE(v.get("on")->boolean);
    EXPECT_EQ(v.get("off")->type, PlistValue::Type::Bool);
    EXPECT_FALSE(v.get("off")->boolean);
    // Data and date elements are not decoded: their text lands unchanged in the string field.
    EXPECT_EQ(v.get("blob")->string, "AAEC");
    EXPECT_EQ(v.get("when")->string, "2020-01-01T00:00:00Z");
    EXPECT_EQ(v.get("inner")->get("deep")->array[0].integer, -7);
    EXPECT_EQ(v.get("empty")->string, "");
    EXPECT_EQ(v.get("absent"), nullptr);
    EXPECT_EQ(arr->get("View1"), nullptr);  // lookup on a non-dict
}

// number() and text() read a value as another kind. The argument of number() is the fallback for
// values that have no numeric reading, such as the word "abc" or an array.
TEST(Plist, NumberAndTextConvertBetweenKinds) {
    PlistValue v;
    std::string err;
    ASSERT_TRUE(parsePlist(doc("<dict><key>i</key><integer>770</integer><key>r</key><real>0.25</real>"
                               "<key>s</key><string> 12.5 </string><key>w</key><string>abc</string>"
                               "<key>b</key><true/><key>a</key><array/></dict>"),
                           "n.plist", v, err))
        << err;
    EXPECT_EQ(v.get("i")->number(), 770);
    EXPECT_EQ(v.get("r")->number(), 0.25);
    // The spaces around 12.5 are part of the stored string, so number() has to tolerate them.
    EXPECT_EQ(v.get("s")->number(), 12.5);
    EXPECT_EQ(v.get("w")->number(-3), -3);
    EXPECT_EQ(v.get("b")->number(), 1);
    EXPECT_EQ(v.get("a")->number(4), 4);
    EXPECT_EQ(v.get("i")->text(), "770");
    EXPECT_EQ(v.get("r")->text(), "0.25");
    EXPECT_EQ(v.get("w")->text(), "abc");
    EXPECT_EQ(v.get("b")->text(), "true");
}

// Three entries go in and two come out. The second "a" overwrites the value 1 with 3 but keeps
// slot 0, ahead of "b".
TEST(Plist, RepeatedKeyKeepsTheLastValueInTheFirstPlace) {
    PlistValue v;
    std::string err;
    ASSERT_TRUE(parsePlist(doc("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                               "<key>a</key><integer>3</integer></dict>"),
                           "d.plist", v, err));
    ASSERT_EQ(v.dict.size(), 2u);
    EXPECT_EQ(v.dict[0].first, "a");
    EXPECT_EQ(v.get("a")->integer, 3);
}

// Neither header nor plist element is present here, so the dict itself is the root of the
// document.
TEST(Plist, BareRootWithoutPlistElementIsAccepted) {
    PlistValue v;
    std::string err;
    ASSERT_TRUE(parsePlist("<dict><key>k</key><string>v</string></dict>", "bare", v, err)) << err;
    EXPECT_EQ(v.get("k")->string, "v");
}

TEST(Plist, BadDocumentsNameTheFileAndThePlace) {
    struct Case {
        const char* what;
        std::string text;
        std::string expect;  // fragment of the error after the file name
    };
    // The 200 arrays are closed properly, so the document is well formed and depth is the one
    // reason to refuse it.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    // The header alone is 142 characters, so cutting the first case at 150 ends it inside the
    // opening plist tag. Expected places are written as a path: dict keys joined with dots and
    // array positions in brackets counted from zero, so "o.list[1]" is the second item of the
    // array under "list" in "o". A fault at the top level is reported as "root".
    const Case cases[] = {
        {"truncated", doc("<dict><key>a</key><integer>1</integer>").substr(0, 150), "offset "},
        {"empty input", "", "offset 0"},
        {"garbage", "\x01\x02 not xml at all", "offset "},
        {"unknown element", doc("<dict><key>a</key><number>1</number></dict>"), "a: unknown element <number>"},
        {"key without value", doc("<dict><key>a</key><integer>1</integer><key>b</key></dict>"), "b: key without a value"},
        {"value without key", doc("<dict><string>x</string></dict>"), "root: expected <key>"},
        {"bad integer", doc("<dict><key>n</key><integer>12x</integer></dict>"), "n: bad integer"},
        {"integer overflow", doc("<dict><key>n</key><integer>99999999999999999999</integer></dict>"), "n: bad integer"},
        {"bad real", doc("<dict><key>r</key><real></real></dict>"), "r: bad real"},
        {"nested path", doc("<dict><key>o</key><dict><key>list</key><array><true/><real>x</real></array></dict></dict>"),
         "o.list[1]: bad real"},
        {"empty plist", doc(""), "empty <plist>"},
        {"two roots", doc("<dict/><dict/>"), "more than one value"},
        {"deep nesting", doc(deep), "nested too deeply"},
    };
    for (const Case& c : cases) {
        PlistValue v;
        std::string err;
        EXPECT_FALSE(parsePlist(c.text, "bad.plist", v, err)) << c.what;
        // A result of 0 from rfind with start 0 means the error begins with the file name, not
        // merely that it contains it.
        EXPECT_EQ(err.rfind("bad.plist: ", 0), 0u) << c.what << ": " << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
        // A failed parse leaves no half-filled result behind.
        EXPECT_TRUE(v.dict.empty() && v.array.empty()) << c.what;
    }
}

TEST(Plist, LoadsAssetsByExactNameAndReportsMissingOnes) {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/bb-plist-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // The asset root is shared by the whole process, so it is saved here and restored below for
    // the tests that run later.
    const std::string saved = eng::Assets::root();
    eng::Assets::setRoot(dir);
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is loaded. The space, apostrophe and brackets in the name must reach
        // the file system unchanged.
        std::ofstream(dir + "/Multi Language's (1).plist")
            << doc("<dict><key>View1</key><array><string>x</string></array></dict>");
    }
    PlistValue v;
    std::string err;
    EXPECT_TRUE(eng::loadPlistAsset("Multi Language's (1).plist", v, err)) << err;
    EXPECT_EQ(v.get("View1")->array[0].string, "x");

    EXPECT_FALSE(eng::loadPlistAsset("nothere.plist", v, err));
    EXPECT_NE(err.find("nothere.plist"), std::string::npos) << err;
    eng::Assets::setRoot(saved);
    // The file goes first because rmdir removes empty folders only.
    std::remove((dir + "/Multi Language's (1).plist").c_str());
    rmdir(dir.c_str());
}
