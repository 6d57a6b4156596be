/*
 * Checks the property list reader from XML text to typed values, along with the small geometry
 * strings found in atlas files. Documents go through parsePlist, which returns a value tree or,
 * for bad input, nothing plus one log line naming the source and the reason. The accessor tests
 * build values directly and fix how each kind converts to the others. One test loads through
 * FileUtils, whose search paths are shared by the process and so are saved and put back.
 */
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Wraps a body in the XML declaration, document type and root element of a full file. Tests of a
// bare or faulty root pass their text without it.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

} // namespace

TEST(Plist, NestedDocumentWithEveryKind) {
    auto value = parsePlist(plist(R"(
<dict>
    <key>frames</key>
    <dict>
        <key>boy.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{60,80}}</string>
            <key>rotated</key><false/>
        </dict>
        <key>girl.png</key>
        <dict>
            <key>frame</key><string>{{64,4},{30,40}}</string>
            <key>rotated</key><true/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>scale</key><real>0.5</real>
        <key>big</key><integer>-9007199254740993</integer>
        <key>created</key><date>2024-01-01T12:00:00Z</date>
        <key>blob</key><data>
            SGVs
            bG8=
        </data>
    </dict>
    <key>Level_FTo</key>
    <dict>
        <key>win_Text_1</key><string>恭喜过关！</string>
        <key>spaces</key><string>  两个  空格 </string>
        <key>escaped</key><string>a &lt;b&gt; &amp; &#x4E2D;<![CDATA[<raw>]]></string>
        <key>empty</key><string></string>
    </dict>
    <key>list</key>
    <array>
        <integer>1</integer>
        <array><string>inner</string></array>
        <dict/>
    </array>
</dict>)"),
                            "atlas.plist");
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->isDict());

    const PlistValue* frames = value->get("frames");
    ASSERT_TRUE(frames && frames->isDict());
    ASSERT_EQ(frames->dict().size(), 2u);
    EXPECT_EQ(frames->dict()[0].first, "boy.png"); // document order
    EXPECT_EQ(frames->dict()[1].first, "girl.png");
    EXPECT_EQ(frames->get("boy.png")->get("frame")->asString(), "{{2,4},{60,80}}");
    EXPECT_FALSE(frames->get("boy.png")->get("rotated")->asBool());
    EXPECT_TRUE(frames->get("girl.png")->get("rotated")->asBool());

    const PlistValue* meta = value->get("metadata");
    EXPECT_TRUE(meta->get("format")->isInt());
    EXPECT_EQ(meta->get("format")->asInt(), 2);
    EXPECT_TRUE(meta->get("scale")->isReal());
    EXPECT_FLOAT_EQ(meta->get("scale")->asFloat(), 0.5f);
    // This is one beyond 2 to the power 53 in size, which a double can't hold; read by way of one
    // it would end in 992.
    EXPECT_EQ(meta->get("big")->asInt64(), -9007199254740993LL);
    EXPECT_TRUE(meta->get("created")->isDate());
    EXPECT_EQ(meta->get("created")->asString(), "2024-01-01T12:00:00Z");
    EXPECT_TRUE(meta->get("blob")->isData());
    // The line breaks and indentation inside the data element are dropped, but the base64 text
    // itself is not decoded.
    EXPECT_EQ(meta->get("blob")->asString(), "SGVsbG8=");

    const PlistValue* texts = value->get("Level_FTo");
    EXPECT_EQ(texts->get("win_Text_1")->asString(), "恭喜过关！");
    EXPECT_EQ(texts->get("spaces")->asString(), "  两个  空格 ");
    // Entities, a numeric character reference and a CDATA section arrive from the XML in different
    // forms and must join into one string.
    EXPECT_EQ(texts->get("escaped")->asString(), "a <b> & 中<raw>");
    EXPECT_EQ(texts->get("empty")->asString(), "");
    // A missing key gives a null pointer, so callers have to test the result before chaining
    // another get.
    EXPECT_EQ(texts->get("missing"), nullptr);

    const PlistArray& list = value->get("list")->array();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].array()[0].asString(), "inner");
    EXPECT_TRUE(list[2].isDict());
    EXPECT_TRUE(list[2].dict().empty());
}

TEST(Plist, BareRootAndSingleSpaceStrings) {
    // Neither an XML declaration nor a plist element is needed. The lone space must survive,
    // though XML readers often drop text that is all white space.
    auto value = parsePlist("<dict><key>a</key><string> </string></dict>");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->get("a")->asString(), " ");
    // UTF-16 in little-endian order: two bytes of byte order mark and eight characters of two
    // bytes each make 18. The length is given because the text is full of NUL bytes.
    auto utf16 = parsePlist(std::string("\xff\xfe<\0a\0r\0r\0a\0y\0/\0>\0", 18));
    ASSERT_TRUE(utf16);
    EXPECT_TRUE(utf16->isArray());
}

TEST(Plist, AccessorsAnswerEveryKindWithoutFailing) {
    // One row per value with what each accessor must answer. Strings are read up to the first
    // character that doesn't fit, so "12px" gives 12. Reals lose their fraction toward zero, so
    // -2.75 gives -2. Numbers too large for an int stop at INT_MAX, as 1099511627776 does, and
    // 1e300 becomes infinity as a float. Containers answer with empty or zero values.
    struct Case {
        PlistValue value;
        std::string asString;
        int asInt;
        float asFloat;
        bool asBool;
    } cases[] = {
        {PlistValue("12px"), "12px", 12, 12.0f, false},
        {PlistValue(" -3.5"), " -3.5", -3, -3.5f, false},
        {PlistValue("YES"), "YES", 0, 0.0f, true},
        {PlistValue("true"), "true", 0, 0.0f, true},
        {PlistValue(std::int64_t(1) << 40), "1099511627776", INT_MAX, 1099511627776.0f, true},
        {PlistValue(-2.75), "-2.75", -2, -2.75f, true},
        {PlistValue(1e300), "1e+300", INT_MAX, INFINITY, true},
        {PlistValue(true), "true", 1, 1.0f, true},
        {PlistValue(false), "false", 0, 0.0f, false},
        {PlistValue(PlistDict{}), "", 0, 0.0f, false},
        {PlistValue(PlistArray{PlistValue(1)}), "", 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asString(), c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.get("x"), nullptr);
    }
    // Asking for the wrong container gives an empty one, so a loop over it simply does nothing.
    EXPECT_TRUE(PlistValue(1).dict().empty());
    EXPECT_TRUE(PlistValue("a").array().empty());
}

TEST(Plist, MalformedInputIsRefusedWithALogLine) {
    std::string deep; // well-formed, but nested beyond the limit
    for (int i = 0; i < kPlistMaxDepth + 10; ++i) deep += "<array>";
    for (int i = 0; i < kPlistMaxDepth + 10; ++i) deep += "</array>";
    // The truncated case drops 12 bytes from this: ten for the closing plist tag with its two line
    // breaks, and the last two of the dictionary's closing tag.
    std::string whole = plist("<dict><key>a</key><string>x</string></dict>");
    struct Case {
        const char* what;
        std::string xml;
        const char* reason; // part of the log line
    } cases[] = {
        {"empty input", "", "broken XML"},
        {"not XML", "\x89PNG\r\n\x1a\n", "broken XML"},
        {"unclosed element", plist("<dict><key>a</key><string>x</dict>"), "broken XML"},
        {"truncated", whole.substr(0, whole.size() - 12), "broken XML"},
        {"empty plist", "<plist></plist>", "0 values"},
        {"two root values", plist("<string/><string/>"), "2 values"},
        {"text in plist", "<plist>hello<dict/></plist>", "text directly inside <plist>"},
        {"key without value", plist("<dict><key>a</key></dict>"), "has no value"},
        {"key followed by key", plist("<dict><key>a</key><key>b</key><true/></dict>"), "has no value"},
        {"value without key", plist("<dict><string>x</string></dict>"), "where a <key> belongs"},
        {"repeated key", plist("<dict><key>a</key><true/><key>a</key><false/></dict>"), "appears twice"},
        {"text in dict", plist("<dict>junk<key>a</key><true/></dict>"), "text directly inside <dict>"},
        {"text in array", plist("<array>junk</array>"), "text directly inside <array>"},
        {"unknown element", plist("<dict><key>a</key><float>1</float></dict>"), "unknown element <float>"},
        {"key outside dict", plist("<array><key>a</key></array>"), "<key> outside a dictionary"},
        {"element in string", plist("<string>a<b/>c</string>"), "inside <string>"},
        {"bad integer", plist("<integer>12abc</integer>"), "not a whole 64-bit number"},
        {"empty integer", plist("<integer></integer>"), "not a whole 64-bit number"},
        {"integer overflow", plist("<integer>99999999999999999999</integer>"), "not a whole 64-bit number"},
        {"bad real", plist("<real>1,5</real>"), "not a number"},
        {"text in true", plist("<true>no</true>"), "must be empty"},
        {"too deep", deep, "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        EXPECT_EQ(parsePlist(c.xml, "broken.plist"), std::nullopt);
        // Exactly one line, so a fault deep in the tree must not be reported again by each level
        // around it.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains("broken.plist")) << capture.lines()[0];
        EXPECT_TRUE(capture.contains(c.reason)) << capture.lines()[0];
    }
}

// A dictionary of 40,000 keys (the repeat check is a set, not a scan of the
// keys so far); a repeat at the very end is still found.
TEST(Plist, LargeDictionariesAndARepeatAtTheirEnd) {
    std::string body;
    for (int i = 0; i < 40000; ++i) body += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    auto big = parsePlist("<plist><dict>" + body + "</dict></plist>");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->dict().size(), 40000u);
    EXPECT_EQ(big->get("k39999")->asInt(), 39999);
    LogCapture logs;
    // The repeated k17 comes after all 40,000 distinct keys and has another kind of value; the key
    // alone decides that it is a repeat.
    EXPECT_FALSE(parsePlist("<plist><dict>" + body + "<key>k17</key><true/></dict></plist>"));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("\"k17\" appears twice"), std::string::npos) << logs.lines()[0];
}

TEST(Plist, HugeNestingDoesNotCrash) {
    std::string deep;
    // None of the 200,000 dictionaries is closed, so the text is both broken and far too deep.
    // Either reason will do; what counts is that the reader returns and does not exhaust the
    // stack.
    for (int i = 0; i < 200000; ++i) deep += "<dict><key>k</key>";
    LogCapture capture;
    EXPECT_EQ(parsePlist(deep, "deep.plist"), std::nullopt);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Plist, LoadThroughTheSearchPaths) {
    char pattern[] = "/tmp/trickbox-plist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    std::ofstream(dir / "zh_Language.plist")
        << plist("<dict><key>Main</key><dict><key>k</key><string>开始</string></dict></dict>");
    auto saved = FileUtils::instance().searchPaths();
    // Replaces the whole list, so the files are looked up in the temporary folder and not among
    // the real resources.
    FileUtils::instance().setSearchPaths({dir.string()});

    auto value = loadPlist("zh_Language.plist");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->get("Main")->get("k")->asString(), "开始");
    // Starts after the successful load, so the message must come from the missing file.
    LogCapture capture;
    EXPECT_EQ(loadPlist("missing.plist"), std::nullopt);
    EXPECT_TRUE(capture.contains("missing.plist"));

    FileUtils::instance().setSearchPaths(saved);
    fs::remove_all(dir);
}

TEST(PlistGeometry, AtlasStrings) {
    EXPECT_EQ(parseVec2("{1,-2.5}"), Vec2(1, -2.5f));
    EXPECT_EQ(parseVec2(" { 3 , 4 } "), Vec2(3, 4));
    EXPECT_EQ(parseSize("{60,80}"), Size(60, 80));
    EXPECT_EQ(parseRect("{{2,4},{60,80}}"), Rect(2, 4, 60, 80));
    // Spaces around braces and numbers are allowed, and exponents are read: 1e1 is a width of 10.
    EXPECT_EQ(parseRect("{ {0.5, 1} , {1e1, 2} }"), Rect(0.5f, 1, 10, 2));

    // Each has to be refused as a whole, with no half-read pair returned. "{nan,1}" is in the list
    // because common number parsers accept "nan".
    const char* badPairs[] = {"", "{}", "{1}", "{1,}", "{,1}", "1,2", "{1,2", "{a,b}", "{1,2,3}", "{nan,1}", "{1;2}"};
    for (const char* text : badPairs) {
        EXPECT_EQ(parseVec2(text), std::nullopt) << text;
        EXPECT_EQ(parseSize(text), std::nullopt) << text;
    }
    // A plain pair, a missing half, a missing comma between the pairs and a third pair are all
    // refused, as is a fault within one inner pair.
    const char* badRects[] = {"{1,2}",        "{{1,2}}", "{{1,2},{3}}", "{{1,2}{3,4}}", "{{1,2},{3,4},{5,6}}",
                              "{{x,2},{3,4}}"};
    for (const char* text : badRects) EXPECT_EQ(parseRect(text), std::nullopt) << text;
}
