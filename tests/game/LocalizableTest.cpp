/*
 * Pins down how key=value string files are parsed and how a language code leads to one of them.
 * The tests climb from single lines (AnalyseLine, Trim) through whole text (ReadConfigData) to
 * files on disk (ReadConfig) and the Localizable singleton built on them. The last test changes
 * process-wide state, the search paths and the language override, so it saves or resets both
 * before it ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Localizable.h"
#include "core/Log.h"
#include "platform/FileUtils.h"
#include "platform/Language.h"

TEST(LocalizableTest, linesSplitIntoTrimmedKeyAndValue) {
    struct Case {
        // A line is cut at '#' first, then split at its first '=', and both halves are trimmed. So
        // "a=b=c" gives "a" and "b=c", while "k # v=w" is left with no '=' and is refused. An
        // empty value is accepted, an empty key is not.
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
        // The marker shows that a refused line leaves the caller's key untouched; value is not
        // checked in that case.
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
    // The stale entry must be gone afterwards, which shows that reading replaces the table instead
    // of merging into it.
    std::map<std::string, std::string> table{{"stale", "entry"}};
    ReadConfigData("# header\ntitle = Tidepool\n\nbroken line\ncount=3\ntitle=Again\r\nlast=no newline",
                   table);
    // The text is split at '\n' alone and trimming spares '\r', so the second title keeps its
    // carriage return.
    std::map<std::string, std::string> expected{{"title", "Again\r"}, {"count", "3"}, {"last", "no newline"}};
    EXPECT_EQ(table, expected);
}

TEST(LocalizableTest, fileIsReadFromTheStringsFolderAndTheLanguageChoosesIt) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("localizable-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "localstrings");
    // The unnamed stream closes at the end of the statement, so the text is written out before
    // anything reads it.
    std::ofstream(folder / "localstrings" / "LocalizableEn") << "greeting = Hello\nfarewell=Bye\n";
    std::ofstream(folder / "localstrings" / "LocalizableDe.strings") << "greeting = Hallo\n";
    const std::vector<std::string> savedPaths = fw::FileUtils::getInstance()->getSearchPaths();
    fw::FileUtils::getInstance()->setSearchPaths({folder.string()});

    std::map<std::string, std::string> table{{"stale", "x"}};
    fw::LogCapture capture;
    EXPECT_TRUE(ReadConfig("LocalizableEn", table));
    EXPECT_TRUE(capture.contains("ReadConfig  The full path file name is localstrings/LocalizableEn ."));
    EXPECT_EQ(table, (std::map<std::string, std::string>{{"greeting", "Hello"}, {"farewell", "Bye"}}));
    // A file that cannot be found returns false and still empties the table filled by the call
    // before.
    EXPECT_FALSE(ReadConfig("LocalizableFr", table));
    EXPECT_TRUE(table.empty());

    EXPECT_EQ(Localizable::fileNameForLanguage(4), "LocalizableDe.strings");
    for (int code : {0, 1, 3, 5, 10})
        EXPECT_EQ(Localizable::fileNameForLanguage(code), "LocalizableEn") << code;

    struct Case {
        const char* language;
        const char* greeting;
    };
    // "fr" has no file of its own and falls back to the English greeting.
    for (const Case& c : {Case{"de", "Hallo"}, Case{"fr", "Hello"}, Case{"en", "Hello"}}) {
        fw::setLanguageOverride(c.language);
        Localizable* table = Localizable::shareLocalizable();
        // Reusing out makes both lookups prove a write: the first replaces the marker, the second
        // replaces the greeting with an empty string.
        std::string out = "unchanged";
        table->getLocalString(out, "greeting");
        EXPECT_EQ(out, c.greeting) << c.language;
        table->getLocalString(out, "missing");
        EXPECT_EQ(out, "");
        // The singleton stays until deleted; deleting it lets the next one read the language afresh.
        EXPECT_EQ(Localizable::shareLocalizable(), table);
        delete table;
    }
    // The checks above are all EXPECT, so a failed one still reaches this cleanup.
    fw::setLanguageOverride("");
    fw::FileUtils::getInstance()->setSearchPaths(savedPaths);
    std::filesystem::remove_all(folder);
}
