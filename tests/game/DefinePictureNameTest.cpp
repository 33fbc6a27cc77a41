/*
 * Checks the asset paths that `DefinePictureName` keeps in static strings, for the small and the
 * large resource set. Each switch goes through chooseSet, which picks a set from a frame height
 * and then has the class refill its strings; the tests read them through pointers. Fixed paths
 * differ between the sets only by an "-hd" marker, while language-dependent ones come from a
 * string table found through the search paths. The strings, the chosen set, the language override
 * and the table cache are shared by the whole process, so tests that change the language or the
 * search paths put them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DefinePictureName.h"
#include "QRNLocalizedString.h"
#include "Resources.h"
#include "core/Log.h"
#include "platform/FileUtils.h"
#include "platform/Language.h"

namespace {

using Dpn = DefinePictureName;

// Every set-independent path member, with its name for failure messages.
std::vector<std::pair<const char*, const std::string*>> fixedMembers() {
    // Holds pointers rather than copies, so the list shows whichever values the last
    // setResourcesName call left. It is kept by hand: a path member not entered here escapes the
    // checks that loop over it.
    return {
        {"sQRNloading", &Dpn::sQRNloading},
        {"sQRNadBtn", &Dpn::sQRNadBtn},
        {"sQRNhelpFrame", &Dpn::sQRNhelpFrame},
        {"sQRNfont1White", &Dpn::sQRNfont1White},
        {"sQRNfont5White", &Dpn::sQRNfont5White},
        {"sQRNfontScore", &Dpn::sQRNfontScore},
        {"sQRNfont1", &Dpn::sQRNfont1},
        {"sQRNfontLevelUp", &Dpn::sQRNfontLevelUp},
        {"sQRNfont2Blue", &Dpn::sQRNfont2Blue},
        {"sQRNfont4White", &Dpn::sQRNfont4White},
        {"sQRNfontName", &Dpn::sQRNfontName},
        {"sQRNfontTitle", &Dpn::sQRNfontTitle},
        {"sQRNbarYellow", &Dpn::sQRNbarYellow},
        {"sQRNbarHotMode", &Dpn::sQRNbarHotMode},
        {"sQRNbarTimeGreen", &Dpn::sQRNbarTimeGreen},
        {"sQRNbarTimeRed", &Dpn::sQRNbarTimeRed},
        {"sQRNbarTimeYellow", &Dpn::sQRNbarTimeYellow},
        {"sQRNbarTime", &Dpn::sQRNbarTime},
        {"sQRNbarWaterGray", &Dpn::sQRNbarWaterGray},
        {"sQRNswapBubble", &Dpn::sQRNswapBubble},
        {"sQRNfish", &Dpn::sQRNfish},
        {"sQRNclassic", &Dpn::sQRNclassic},
        {"sQRNclick", &Dpn::sQRNclick},
        {"sQRNjumple", &Dpn::sQRNjumple},
        {"sQRNline", &Dpn::sQRNline},
        {"sQRNripples", &Dpn::sQRNripples},
        {"sQRNclassicFrames", &Dpn::sQRNclassicFrames},
        {"sQRNclickFrames", &Dpn::sQRNclickFrames},
        {"sQRNjumpleFrames", &Dpn::sQRNjumpleFrames},
        {"sQRNlineFrames", &Dpn::sQRNlineFrames},
        {"sQRNripplesFrames", &Dpn::sQRNripplesFrames},
        {"sQRNstuff", &Dpn::sQRNstuff},
        {"sQRNtaskTip", &Dpn::sQRNtaskTip},
        {"sQRNinGame", &Dpn::sQRNinGame},
        {"sQRNbrandScreen", &Dpn::sQRNbrandScreen},
        {"sQRNbubble", &Dpn::sQRNbubble},
        {"sQRNeffectBtn", &Dpn::sQRNeffectBtn},
        {"sQRNcredit", &Dpn::sQRNcredit},
        {"sQRNhelp", &Dpn::sQRNhelp},
        {"sQRNmermaind", &Dpn::sQRNmermaind},
        {"sQRNsplashBg", &Dpn::sQRNsplashBg},
        {"sQRNsplash", &Dpn::sQRNsplash},
        {"sQRNwaterWeeds", &Dpn::sQRNwaterWeeds},
        {"sQRNpauseMenu", &Dpn::sQRNpauseMenu},
        {"sQRNeffectGray", &Dpn::sQRNeffectGray},
        {"sQRNeffectScore", &Dpn::sQRNeffectScore},
    };
}

// Copies the strings, because the next chooseSet overwrites them in place and the pointers alone
// could not show the earlier values. Index i matches entry i of fixedMembers.
std::vector<std::string> snapshot() {
    std::vector<std::string> values;
    for (const auto& member : fixedMembers()) values.push_back(*member.second);
    return values;
}

// The order matters: the names are filled from the set in force, so the choice has to be made
// before setResourcesName runs. A height of 960 selects the large set and 480 the small one; reset
// comes first so that the choice does not build on an earlier one.
void chooseSet(bool large) {
    Resources::reset();
    Resources::chooseForFrameHeight(large ? 960.0f : 480.0f);
    Dpn::setResourcesName();
}

}  // namespace

// The marker goes before the first dot of the file name, not the last, so "click.pvr.ccz" becomes
// "click-hd.pvr.ccz". Dots in folder names do not count: "a.b/noextension" has no extension and
// gets the marker at its end.
TEST(DefinePictureNameTest, hdNamesCarryTheSuffixBeforeTheExtension) {
    struct Case {
        const char* sd;
        const char* hd;
    };
    const Case cases[] = {
        {"TP/font_in/font_1_white.fnt", "TP/font_in/font_1_white-hd.fnt"},
        {"TP/ingame/modes/click/click.pvr.ccz", "TP/ingame/modes/click/click-hd.pvr.ccz"},
        {"TP/ingame/bar/timebar.png", "TP/ingame/bar/timebar-hd.png"},
        {"texturePacker/splash.plist", "texturePacker/splash-hd.plist"},
        {"a.b/noextension", "a.b/noextension-hd"},
    };
    for (const Case& c : cases) EXPECT_EQ(Dpn::hdPathOf(c.sd), c.hd) << c.sd;
}

TEST(DefinePictureNameTest, smallSetUsesPlainNamesAndHalvesFontSizes) {
    chooseSet(false);
    // The scale works as a divisor for font sizes: 2 for the small set, 1 for the large one.
    EXPECT_FLOAT_EQ(Dpn::fontSizeScale, 2.0f);
    EXPECT_EQ(Dpn::sQRNloading, "TP/loading/loading.plist");
    EXPECT_EQ(Dpn::sQRNclickFrames, "TP/ingame/modes/click/click.pvr.ccz");
    EXPECT_EQ(Dpn::sQRNsplashBg, "texturePacker/splash_bg.plist");
    // The names above are samples; the loop holds all fixed members to the rule that a small path
    // is filled in and has no "-hd" anywhere, folders included.
    for (const auto& member : fixedMembers()) {
        EXPECT_FALSE(member.second->empty()) << member.first;
        EXPECT_EQ(member.second->find("-hd"), std::string::npos) << member.first << " " << *member.second;
    }
}

TEST(DefinePictureNameTest, largeSetNamesTheHdFileOfEverySmallFileAndKeepsFontSizes) {
    chooseSet(false);
    // Has to be taken while the small set is still in force, since the next line replaces the
    // strings.
    std::vector<std::string> small = snapshot();
    chooseSet(true);
    EXPECT_FLOAT_EQ(Dpn::fontSizeScale, 1.0f);
    EXPECT_EQ(Dpn::sQRNfont1White, "TP/font_in/font_1_white-hd.fnt");
    EXPECT_EQ(Dpn::sQRNclickFrames, "TP/ingame/modes/click/click-hd.pvr.ccz");
    std::vector<std::string> large = snapshot();
    auto members = fixedMembers();
    // Ties the two sets together entry by entry: the large path must equal hdPathOf of the small
    // one, so no second list of expected names is needed.
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(large[i], Dpn::hdPathOf(small[i])) << members[i].first;
    }
    // A second launch back in SD restores the small names and the font divisor.
    chooseSet(false);
    EXPECT_EQ(snapshot(), small);
    EXPECT_FLOAT_EQ(Dpn::fontSizeScale, 2.0f);
    Resources::reset();
}

// Compares each pair once, with j starting above i, so a path pasted under two members fails with
// both member names in the message.
TEST(DefinePictureNameTest, everyMemberNamesItsOwnFile) {
    for (bool large : {false, true}) {
        chooseSet(large);
        std::vector<std::string> values = snapshot();
        for (size_t i = 0; i < values.size(); ++i) {
            for (size_t j = i + 1; j < values.size(); ++j) {
                EXPECT_NE(values[i], values[j])
                    << fixedMembers()[i].first << " and " << fixedMembers()[j].first;
            }
        }
    }
    // Leaves no chosen set behind in the shared state for tests that run later.
    Resources::reset();
}

namespace {

// An English table in a scratch folder put first in the search path, holding the file names of the
// language-dependent atlases.
class LocalisedPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folders apart when several test processes run
        // at the same time.
        folder_ = std::filesystem::temp_directory_path() /
                  ("dpn-strings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "localstrings");
        savedPaths_ = fw::FileUtils::getInstance()->getSearchPaths();
        // Replaces the whole list instead of adding to it, so a key left out of the scratch table
        // cannot be found in a real one.
        fw::FileUtils::getInstance()->setSearchPaths({folder_.string()});
        fw::setLanguageOverride("en");
        // Tables are cached, so one loaded by an earlier test could otherwise answer instead of
        // the file written here.
        QRNLocalizedString::purgeCachedTables();
    }
    // Undoes SetUp. The purge keeps the scratch table from being served to later tests once its
    // folder is gone.
    void TearDown() override {
        fw::setLanguageOverride("");
        fw::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        QRNLocalizedString::purgeCachedTables();
        std::filesystem::remove_all(folder_);
        Resources::reset();
    }
    // Call it before chooseSet, which reads the table. Texts go into the XML unescaped, so keys
    // and values must not contain "&" or "<". The stream closes when the function returns, so the
    // file is complete by then.
    void writeEnglish(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::ofstream out(folder_ / "localstrings" / "en.plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        for (const auto& text : texts)
            out << "<key>" << text.first << "</key><string>" << text.second << "</string>\n";
        out << "</dict></plist>\n";
    }

    std::filesystem::path folder_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

// The large set looks up the same key with "_HD" appended and does not fall back to the small
// set's key. TASK_MLANGUAGE alone therefore fills sQRNtask in the small set but leaves it empty in
// the large one.
TEST_F(LocalisedPathsTest, eachSetReadsItsOwnKeyAndAMissingKeyLeavesThePathEmpty) {
    writeEnglish({{"GAME_OVER_MLANGUAGE", "TP/gameover/en/game_over.plist"},
                  {"GAME_OVER_MLANGUAGE_HD", "TP/gameover/en/game_over-hd.plist"},
                  {"TIME_MLANGUAGE", "TP/ingame/time/en/time.plist"},
                  {"TIME_MLANGUAGE_HD", "TP/ingame/time/en/time-hd.plist"},
                  {"TASK_MLANGUAGE", "TP/ingame/task/en/task.plist"},
                  {"START_GAME_MLANGUAGE_HD", "TP/startgame/en/start_game-hd.plist"}});
    struct Case {
        bool large;
        const std::string* member;
        const char* expected;
    };
    // The order adds a check: sQRNtask is filled during the small cases, so finding it empty later
    // shows that a missing key clears the old path rather than keeping it.
    const Case cases[] = {
        {false, &Dpn::sQRNgameOver, "TP/gameover/en/game_over.plist"},
        {false, &Dpn::sQRNtime, "TP/ingame/time/en/time.plist"},
        {false, &Dpn::sQRNtask, "TP/ingame/task/en/task.plist"},
        {false, &Dpn::sQRNstartGame, ""},  // only the HD key is in the table
        {true, &Dpn::sQRNgameOver, "TP/gameover/en/game_over-hd.plist"},
        {true, &Dpn::sQRNtime, "TP/ingame/time/en/time-hd.plist"},
        {true, &Dpn::sQRNtask, ""},  // only the SD key is in the table
        {true, &Dpn::sQRNstartGame, "TP/startgame/en/start_game-hd.plist"},
    };
    for (const Case& c : cases) {
        fw::LogCapture capture;  // missing keys are logged by the table
        chooseSet(c.large);
        EXPECT_EQ(*c.member, c.expected) << (c.large ? "HD " : "SD ") << c.expected;
    }
    // The fixed paths are filled whatever the table holds.
    EXPECT_EQ(Dpn::sQRNinGame, "TP/ingame/in_game-hd.plist");
}

// Every path of both sets, in every language, names a file the asset pack actually holds.
TEST(DefinePictureNamePackTest, everyPathOfBothSetsIsAFileOfTheAssetPack) {
    const std::filesystem::path pack = TIDEPOOL_ASSET_DIR;
    // Stops before any shared state is changed, so this early exit has nothing to restore.
    ASSERT_TRUE(std::filesystem::exists(pack / "manifest.json")) << "asset pack not built at " << pack;
    auto savedPaths = fw::FileUtils::getInstance()->getSearchPaths();
    fw::FileUtils::getInstance()->setSearchPaths({pack.string()});
    const std::vector<std::pair<const char*, const std::string*>> localised = {
        {"sQRNgameOver", &Dpn::sQRNgameOver},
        {"sQRNtime", &Dpn::sQRNtime},
        {"sQRNtask", &Dpn::sQRNtask},
        {"sQRNstartGame", &Dpn::sQRNstartGame}};
    for (const char* language : {"en", "de", "pt"}) {
        fw::setLanguageOverride(language);
        // Drops the tables cached for the previous language, so the paths are looked up afresh for
        // this one.
        QRNLocalizedString::purgeCachedTables();
        for (bool large : {false, true}) {
            chooseSet(large);
            std::string where = std::string(language) + (large ? " HD " : " SD ");
            for (const auto& member : fixedMembers()) {
                // An empty path fails here too, since joining it to the pack gives the folder
                // itself, which is not a regular file.
                EXPECT_TRUE(std::filesystem::is_regular_file(pack / *member.second))
                    << where << member.first << " = \"" << *member.second << "\"";
            }
            for (const auto& member : localised) {
                EXPECT_FALSE(member.second->empty()) << where << member.first;
                EXPECT_TRUE(std::filesystem::is_regular_file(pack / *member.second))
                    << where << member.first << " = \"" << *member.second << "\"";
                // Works in both directions: a large path without "-hd" fails, and so does a small
                // path with it, which catches a table entry stored under the other set's key.
                EXPECT_EQ(member.second->find("-hd") != std::string::npos, large) << where << *member.second;
            }
        }
    }
    fw::setLanguageOverride("");
    QRNLocalizedString::purgeCachedTables();
    fw::FileUtils::getInstance()->setSearchPaths(savedPaths);
    Resources::reset();
}
