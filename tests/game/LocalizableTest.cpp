#include "Localizable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(LocalizableTest, linesSplitIntoTrimmedKeyAndValue) {
    struct Case {
        std::string line;
        bool ok;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"name = value", true, "name", "value"},
        {"name=", true, "name", ""},
        {"  # note", false, "", ""},
        {"#name=value", false, "", ""},
        {"name=value # note", true, "name", "value"},
        {"=value", false, "", ""},
        {"  \t= value", false, "", ""},
        {"a=b=c", true, "a", "b=c"},
        {"name=value\r", true, "name", "value\r"},
        {"\tkey\t=\t v a l \t", true, "key", "v a l"},
        {"", false, "", ""},
        {"no equals sign", false, "", ""},
        {"k # v=w", false, "", ""},  // the '=' sits inside the comment
        {"k=v#", true, "k", "v"},
    };
    for (const Case& c : cases) {
        std::string key = "unchanged";
        std::string value = "unchanged";
        EXPECT_EQ(AnalyseLine(c.line, key, value), c.ok) << "'" << c.line << "'";
        if (c.ok) {
            EXPECT_EQ(key, c.key) << "'" << c.line << "'";
            EXPECT_EQ(value, c.value) << "'" << c.line << "'";
        } else {
            EXPECT_EQ(key, "unchanged") << "'" << c.line << "'";
        }
    }
}

TEST(LocalizableTest, trimRemovesOnlySpacesAndTabs) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"  a b  ", "a b"}, {"\t\t", ""}, {"", ""}, {"\ra\n", "\ra\n"}, {" \tx", "x"}, {"x\t ", "x"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Trim(text);
        EXPECT_EQ(text, c.trimmed) << "'" << c.text << "'";
    }
    EXPECT_TRUE(IsSpace(' '));
    EXPECT_TRUE(IsSpace('\t'));
    EXPECT_FALSE(IsSpace('\n'));
    EXPECT_TRUE(IsCommentChar('#'));
    EXPECT_FALSE(IsCommentChar(';'));
}

TEST(LocalizableTest, tableTakesEveryGoodLineAndTheLastOfARepeatedKey) {
    std::map<std::string, std::string> table{{"stale", "entry"}};
    ReadConfigData("# header\ntitle = Tidepool\n\nbroken line\ncount=3\ntitle=Again\r\nlast=no newline", table);
    std::map<std::string, std::string> expected{{"title", "Again\r"}, {"count", "3"}, {"last", "no newline"}};
    EXPECT_EQ(table, expected);
}
