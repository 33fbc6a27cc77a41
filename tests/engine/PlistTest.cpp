/*
 * These tests feed property-list XML to the reader and check the Value tree that comes back
 * together with the lines it logs. Most build their document as text, wrapped in the standard
 * header, and hand it straight to the parser; the last one goes through files on disk and the
 * shared search paths. Good input must give the right types and values, and bad input a null Value
 * plus a log line. A LogCapture has to exist before the read whose messages it is to collect, so
 * it is created just ahead of the call.
 */
#include "platform/Plist.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "platform/FileUtils.h"
#include "TempFolder.h"

using fw::Value;

namespace {

// Adds the XML declaration, doctype and plist element that a document needs around its value. The
// body is inserted unescaped, so a caller can pass broken markup, or an empty body for a plist
// that holds no value.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

}  // namespace

TEST(PlistTest, readsEveryValueType) {
    fw::LogCapture capture;
    Value root = fw::readPlistData(wrap(R"(<dict>
        <key>text</key><string>Hello &amp; &lt;welcome&gt; &#x00e9;</string>
        <key>blank</key><string> </string>
        <key>empty</key><string/>
        <key>split</key><string>a<![CDATA[<b>]]>c</string>
        <key>count</key><integer>-12</integer>
        <key>big</key><integer>9223372036854775807</integer>
        <key>ratio</key><real>0.125</real>
        <key>whole</key><real>3</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>bytes</key><data>
            AAEC/w==
        </data>
        <key>when</key><date>2024-01-02T03:04:05Z</date>
        <key>list</key><array><integer>1</integer><string>two</string><array/><dict/></array>
    </dict>)"));
    // Stops the test here if parsing failed, because the lookups below only make sense on a map.
    ASSERT_TRUE(root.isMap()) << capture.text();
    EXPECT_EQ(capture.count(), 0) << capture.text();
    // The character reference &#x00e9; must come out as UTF-8, which is the two bytes c3 a9.
    EXPECT_EQ(root["text"].asString(), "Hello & <welcome> \xc3\xa9");
    EXPECT_EQ(root["blank"].asString(), " ");
    EXPECT_TRUE(root["empty"].isString());
    EXPECT_EQ(root["empty"].asString(), "");
    // Text before, inside and after the CDATA section joins into one string, and the angle
    // brackets inside it are literal text, not an element.
    EXPECT_EQ(root["split"].asString(), "a<b>c");
    EXPECT_TRUE(root["count"].isInteger());
    EXPECT_EQ(root["count"].asInt64(), -12);
    // The largest signed 64-bit value; a detour through double would round it.
    EXPECT_EQ(root["big"].asInt64(), 9223372036854775807LL);
    EXPECT_TRUE(root["ratio"].isDouble());
    EXPECT_EQ(root["ratio"].asDouble(), 0.125);
    // The element name decides the type, not the look of the number: 3 inside a real element stays
    // a double.
    EXPECT_TRUE(root["whole"].isDouble());
    EXPECT_EQ(root["whole"].asDouble(), 3.0);
    EXPECT_EQ(root["yes"], Value(true));
    EXPECT_EQ(root["no"], Value(false));
    // AAEC decodes to 00 01 02 and /w== to ff, with the line breaks and indentation around them
    // ignored. The explicit length 4 is needed because the first byte is zero and would otherwise
    // end the literal.
    EXPECT_EQ(root["bytes"].asString(), std::string("\x00\x01\x02\xff", 4));
    EXPECT_EQ(root["when"].asString(), "2024-01-02T03:04:05Z");
    const Value& list = root["list"];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0), Value(1));
    EXPECT_EQ(list.at(1), Value("two"));
    EXPECT_TRUE(list.at(2).isVector());
    EXPECT_TRUE(list.at(3).isMap());
}

TEST(PlistTest, readsNestedAtlasLayout) {
    Value root = fw::readPlistData(wrap(R"(<dict>
      <key>frames</key>
      <dict>
        <key>fish_0.png</key>
        <dict>
          <key>frame</key><string>{{2,4},{30,28}}</string>
          <key>rotated</key><true/>
          <key>sourceSize</key><string>{32,32}</string>
        </dict>
      </dict>
      <key>metadata</key>
      <dict><key>format</key><integer>2</integer><key>textureFileName</key><string>fish.png</string></dict>
    </dict>)"));
    // Geometry stays plain text at this level; the reader does not split the braces into numbers.
    EXPECT_EQ(root["frames"]["fish_0.png"]["frame"].asString(), "{{2,4},{30,28}}");
    EXPECT_TRUE(root["frames"]["fish_0.png"]["rotated"].asBool());
    EXPECT_EQ(root["metadata"]["format"].asInt(), 2);
}

TEST(PlistTest, arrayRootAndDeepButAllowedNesting) {
    Value array = fw::readPlistData(wrap("<array><real>-1.5e2</real></array>"));
    ASSERT_TRUE(array.isVector());
    EXPECT_EQ(array.at(0).asDouble(), -150.0);

    std::string open, close;
    // Counting from 1 makes kPlistMaxDepth - 1 arrays, with the integer one level further in. This
    // is the accepted side of the limit; the refused side is tested with the malformed inputs.
    for (int i = 1; i < fw::kPlistMaxDepth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    Value deep = fw::readPlistData(wrap(open + "<integer>7</integer>" + close));
    // Steps down by pointer, so no level of the tree is copied on the way to the integer.
    const Value* cursor = &deep;
    int levels = 0;
    while (cursor->isVector()) {
        cursor = &cursor->at(0);
        ++levels;
    }
    EXPECT_EQ(levels, fw::kPlistMaxDepth - 1);
    EXPECT_EQ(cursor->asInt(), 7);
}

TEST(PlistTest, malformedOrHostileInputGivesNullAndALogLine) {
    // The 100000 nested dictionaries are properly closed, so the text is well-formed and depth is
    // the only reason to refuse it. A reader that recursed without a limit could run out of stack
    // here.
    std::string tooDeep;
    for (int i = 0; i < 100000; ++i) tooDeep += "<dict><key>k</key>";
    tooDeep += "<true/>";
    for (int i = 0; i < 100000; ++i) tooDeep += "</dict>";

    struct Case {
        const char* what;
        std::string text;
        // A fragment that must occur in the log line, so the rest of the wording can change
        // without breaking the test.
        const char* logged;
    };
    // Near misses matter here: 12abc begins with a valid number but must be refused whole, 1e999
    // is beyond the range of a double, and QUJDR decodes to ABC with one character left over.
    const Case cases[] = {
        {"empty input", "", "empty input"},
        {"not XML", "this is not xml", "not well-formed"},
        {"unclosed", wrap("<dict><key>a</key><string>x</string>"), "not well-formed"},
        {"wrong root", "<dict><key>a</key><true/></dict>", "root element is <dict>"},
        {"html root", "<html><body/></html>", "root element is <html>"},
        {"no value", wrap(""), "holds no value"},
        {"two values", wrap("<true/><false/>"), "more than one value"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "key 'a' has no value"},
        {"two keys in a row", wrap("<dict><key>a</key><key>b</key><true/></dict>"), "key 'a' has no value"},
        {"value without key", wrap("<dict><string>x</string></dict>"), "without a key"},
        {"huge integer", wrap("<integer>99999999999999999999999999</integer>"), "not a 64-bit integer"},
        {"integer with text", wrap("<integer>12abc</integer>"), "not a 64-bit integer"},
        {"empty integer", wrap("<integer></integer>"), "not a 64-bit integer"},
        {"huge real", wrap("<real>1e999</real>"), "not a finite number"},
        {"nan real", wrap("<real>nan</real>"), "not a finite number"},
        {"word real", wrap("<real>one</real>"), "not a finite number"},
        {"bad base64", wrap("<data>@@@@</data>"), "not valid base64"},
        {"dangling base64", wrap("<data>QUJDR</data>"), "not valid base64"},
        {"unknown element", wrap("<dict><key>a</key><set/></dict>"), "unknown element <set>"},
        {"element inside string", wrap("<string>a<b/>c</string>"), "<b> inside <string>"},
        {"stray text in dict", wrap("<dict>junk<key>a</key><true/></dict>"), "stray text 'junk'"},
        {"stray text in plist", wrap("junk<true/>"), "stray text 'junk'"},
        {"nesting beyond the limit", wrap(tooDeep), "nesting deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the count of exactly one line below cannot include
        // messages from an earlier case.
        fw::LogCapture capture;
        // The second argument is the name the reader puts in its message, which is how a user
        // finds the faulty file.
        Value v = fw::readPlistData(c.text, "case.plist");
        EXPECT_TRUE(v.isNull());
        EXPECT_EQ(capture.count(), 1) << capture.text();
        EXPECT_TRUE(capture.contains(c.logged)) << capture.text();
        EXPECT_TRUE(capture.contains("case.plist")) << capture.text();
    }
}

TEST(PlistTest, duplicateKeyKeepsTheLaterValueAndSaysSo) {
    fw::LogCapture capture;
    // A repeated key is not an error: the map is still returned, holding 2 rather than 1, and the
    // log mentions the key.
    Value v = fw::readPlistData(wrap("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"));
    EXPECT_EQ(v["a"].asInt(), 2);
    EXPECT_TRUE(capture.contains("duplicate key 'a'"));
}

TEST(PlistTest, base64Decoding) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    // Padding may be left out, as TWE shows, and whitespace may fall anywhere. A lone T carries
    // only 6 bits, too few for a byte; characters after the padding and the URL-style minus sign
    // are refused too.
    const Case cases[] = {
        {"", true, ""},
        {"TQ==", true, "M"},
        {"TWE=", true, "Ma"},
        {"TWFu", true, "Man"},
        {"TWE", true, "Ma"},
        {"T W\nF u", true, "Man"},
        {"TWFu\r\nTWFu", true, "ManMan"},
        {"T", false, ""},
        {"TQ==TQ==", false, ""},
        {"TW-u", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        EXPECT_EQ(fw::decodeBase64(c.text, out), c.ok);
        // The output is compared only on success; what it holds after a failure is not part of the
        // contract tested here.
        if (c.ok) {
            EXPECT_EQ(out, c.bytes);
        }
    }
}

TEST(PlistTest, readsFilesThroughTheSearchFolders) {
    test::TempFolder folder;
    // The doubled backslash writes a backslash and the letter n into the file, not a line break.
    // The reader must return those two characters unchanged.
    folder.write("localstrings/en.plist", wrap("<dict><key>HELLO</key><string>Hello\\nthere</string></dict>"));
    folder.write("array.plist", wrap("<array/>"));
    folder.write("empty.plist", "");
    auto* files = fw::FileUtils::getInstance();
    // The search paths belong to a shared instance, so they are saved here and put back at the
    // end; otherwise later tests would search this temporary folder.
    auto saved = files->getSearchPaths();
    files->setSearchPaths({folder.path()});

    EXPECT_EQ(fw::readPlistFile("localstrings/en.plist")["HELLO"].asString(), "Hello\\nthere");
    EXPECT_EQ(fw::readPlistDictionary("localstrings/en.plist").size(), 1u);
    {
        fw::LogCapture capture;
        EXPECT_TRUE(fw::readPlistFile("localstrings/xx.plist").isNull());
        EXPECT_TRUE(capture.contains("localstrings/xx.plist")) << capture.text();
    }
    {
        fw::LogCapture capture;
        // The array parses correctly, but the dictionary reader accepts only a map at the root and
        // gives an empty one for anything else.
        EXPECT_TRUE(fw::readPlistDictionary("array.plist").empty());
        EXPECT_TRUE(capture.contains("not a dictionary")) << capture.text();
    }
    {
        fw::LogCapture capture;
        EXPECT_TRUE(fw::readPlistFile("empty.plist").isNull());
        EXPECT_TRUE(capture.contains("empty file")) << capture.text();
    }
    files->setSearchPaths(saved);
}
