/*
 * Looks up texts by key in plist tables, one table per language, and checks which table answers,
 * how stored line breaks come out and what a missing or broken table gives. A test writes small
 * tables into its own folder, sets the language override and asks QRNLocalizedString for a text.
 * Search paths, override and cached tables are shared by the whole process, so the fixture swaps
 * them before a test and resets them after it. Order matters within a test: once a table has been
 * read, later edits on disk stay unseen until the cache is purged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QRNLocalizedString.h"
#include "core/Log.h"
#include "platform/FileUtils.h"
#include "platform/Language.h"

namespace {

// Language tables written into a scratch folder put first in the search path; every test starts
// with no table read yet.
class QRNLocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders of parallel runs and of different
        // tests apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qrn-strings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "localstrings");
        savedPaths_ = fw::FileUtils::getInstance()->getSearchPaths();
        // The new list holds the scratch folder alone, so a language whose table a test does not
        // write counts as missing.
        fw::FileUtils::getInstance()->setSearchPaths({folder_.string()});
        // Tables cached by an earlier test in the same process would otherwise answer for the
        // files written here.
        QRNLocalizedString::purgeCachedTables();
    }
    void TearDown() override {
        fw::setLanguageOverride("");
        fw::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        QRNLocalizedString::purgeCachedTables();
        std::filesystem::remove_all(folder_);
    }

    // Replaces the whole file if it exists. Texts go in without XML escaping, so an ampersand or
    // angle bracket in them would break the table. The stream closes on return, so a lookup right
    // after sees the complete file.
    void writeTable(const std::string& language,
                    const std::vector<std::pair<std::string, std::string>>& texts) {
        std::ofstream out(folder_ / "localstrings" / (language + ".plist"));
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        for (const auto& text : texts)
            out << "<key>" << text.first << "</key><string>" << text.second << "</string>\n";
        out << "</dict></plist>\n";
    }

    std::filesystem::path folder_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(QRNLocalizedStringTest, languageChoosesTheTableAndEveryOtherLanguageReadsEnglish) {
    writeTable("en", {{"INGAME_YES", "Yes"}});
    writeTable("de", {{"INGAME_YES", "Ja"}});
    writeTable("pt", {{"INGAME_YES", "Sim"}});
    struct Case {
        const char* language;
        const char* text;
    };
    // es, fr and zh read English because of the language itself; a German table that is absent
    // gives empty text instead, as a later test shows. German comes twice to prove that switching
    // back works after other tables were used.
    const Case cases[] = {{"en", "Yes"}, {"de", "Ja"},  {"pt", "Sim"}, {"es", "Yes"},
                          {"fr", "Yes"}, {"zh", "Yes"}, {"de", "Ja"}};
    for (const Case& c : cases) {
        fw::setLanguageOverride(c.language);
        EXPECT_EQ(QRNLocalizedString::getStringByKey("INGAME_YES"), c.text) << c.language;
    }
    EXPECT_STREQ(QRNLocalizedString::tableFileForLanguage(4), "localstrings/de.plist");
    EXPECT_STREQ(QRNLocalizedString::tableFileForLanguage(10), "localstrings/pt.plist");
    EXPECT_STREQ(QRNLocalizedString::tableFileForLanguage(5), "localstrings/en.plist");
    EXPECT_STREQ(QRNLocalizedString::tableFileForLanguage(0), "localstrings/en.plist");
}

TEST_F(QRNLocalizedStringTest, backslashNBecomesALineBreak) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    // In these literals a doubled backslash is one stored character. The second case stores two
    // backslashes and an n: the first stays, the second joins the n to form the break. A backslash
    // at the very end has no partner and is kept.
    const Case cases[] = {
        {"Line one\\nLine two", "Line one\nLine two"},
        {"Line one\\\\nLine two", "Line one\\\nLine two"},  // two backslashes keep one
        {"\\n\\n", "\n\n"},
        {"\\", "\\"},
        {"n\\", "n\\"},
        {"\\\\\\n", "\\\\\n"},
        {"no break", "no break"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QRNLocalizedString::replaceLineBreaks(c.stored), c.shown) << c.stored;

    // The lookup applies the same replacement, so callers get the real line break.
    writeTable("en", {{"HELP_TITLE", "Line one\\nLine two"}});
    fw::setLanguageOverride("en");
    EXPECT_EQ(QRNLocalizedString::getStringByKey("HELP_TITLE"), "Line one\nLine two");
}

TEST_F(QRNLocalizedStringTest, missingKeyOrTableGivesEmptyTextLoggedOnce) {
    writeTable("en", {{"Ok", "OK"}});
    fw::setLanguageOverride("en");
    fw::LogCapture capture;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QRNLocalizedString::getStringByKey("NOT_THERE"), "");
    // A null key gives empty text and adds no log line, since the count below is still 1 after the
    // three failed lookups.
    EXPECT_EQ(QRNLocalizedString::getStringByKey(nullptr), "");
    EXPECT_EQ(capture.count(), 1) << capture.text();
    EXPECT_TRUE(capture.contains("NOT_THERE"));

    capture.clear();
    fw::setLanguageOverride("de");  // no German table in the folder
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "");
    EXPECT_TRUE(capture.contains("localstrings/de.plist not found")) << capture.text();
    EXPECT_EQ(capture.count(), 1) << "the missing table and its keys are reported once: " << capture.text();
    // Texts asked for before the table was there are found once it is.
    writeTable("de", {{"Ok", "Gut"}});
    // An absent file is looked for again on the next lookup, unlike a file that was found but
    // could not be parsed.
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "Gut");
    fw::setLanguageOverride("en");
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "OK");
}

TEST_F(QRNLocalizedStringTest, aTableThatCannotBeReadIsEmptyAndReadOnce) {
    // The temporary stream closes at the end of this statement, so the cut-off plist is on disk
    // before the lookup.
    std::ofstream(folder_ / "localstrings" / "pt.plist") << "<plist><dict><key>Ok</key>";
    fw::setLanguageOverride("pt");
    fw::LogCapture capture;
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "");
    EXPECT_TRUE(capture.contains("localstrings/pt.plist could not be read")) << capture.text();
    writeTable("pt", {{"Ok", "Sim"}});
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "") << "a broken table is not re-read every frame";
}

TEST_F(QRNLocalizedStringTest, eachTableIsReadOnceButTheLanguageIsAskedEveryTime) {
    writeTable("en", {{"Ok", "OK"}});
    writeTable("de", {{"Ok", "Gut"}});
    fw::setLanguageOverride("en");
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "OK");
    // The file changes on disk: the table already read is kept.
    writeTable("en", {{"Ok", "Changed"}});
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "OK");
    fw::setLanguageOverride("de");
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "Gut");
    // Switching languages keeps both tables in memory: English still says OK, although its file
    // has said Changed since before the switch.
    fw::setLanguageOverride("en");
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "OK");
    QRNLocalizedString::purgeCachedTables();
    EXPECT_EQ(QRNLocalizedString::getStringByKey("Ok"), "Changed");
}

TEST_F(QRNLocalizedStringTest, nonTextValuesAreSkippedWithALogLine) {
    // The integer stands before the text, so finding B proves that reading goes on past a value of
    // the wrong type.
    std::ofstream(folder_ / "localstrings" / "en.plist")
        << "<plist "
           "version=\"1.0\"><dict><key>A</key><integer>5</integer><key>B</key><string>b</string></dict></"
           "plist>";
    fw::setLanguageOverride("en");
    fw::LogCapture capture;
    EXPECT_EQ(QRNLocalizedString::getStringByKey("B"), "b");
    EXPECT_EQ(QRNLocalizedString::getStringByKey("A"), "");
    EXPECT_TRUE(capture.contains("the value of A is not a text")) << capture.text();
}
