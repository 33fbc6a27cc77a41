// A fresh settings store, English texts and a fixed random seed for each Players test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Players.h"
#include "QRNLocalizedString.h"
#include "Score.h"
#include "_Player.h"
#include "core/Random.h"
#include "platform/FileUtils.h"
#include "platform/Language.h"
#include "store/UserDefault.h"

// The Players and Score objects are shared by the whole process and outlive a test. SetUp resets
// the pending score and level but not the list in memory, so a test should call chooseMode before
// it relies on a list.
class PlayersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("players-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "data");
        std::filesystem::create_directories(folder_ / "assets" / "localstrings");
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before any text is looked up. Tests compare against these English strings.
        std::ofstream(folder_ / "assets" / "localstrings" / "en.plist")
            << "<plist version=\"1.0\"><dict>"
               "<key>VS_LOCAL_TITLE</key><string>Local</string>"
               "<key>LEADERBOARD_TIMESCOPE_ALLTIME</key><string>All time</string>"
               "<key>VS_GAMECENTER_TITLE</key><string>Service:</string>"
               "</dict></plist>";
        savedPaths_ = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->setSearchPaths({(folder_ / "assets").string()});
        fw::setLanguageOverride("en");
        // Tables cached by an earlier test would otherwise hide the file just written.
        QRNLocalizedString::purgeCachedTables();
        fw::UserDefault::setDataDirectory((folder_ / "data").string());
        fw::seedRandom(3);
        players_ = Players::sharedPlayers();
        // Pending values left by an earlier test would leak into this one through the shared
        // object.
        players_->setNewHighscore(0);
        players_->setNewLevel(0);
    }

    void TearDown() override {
        // The store is closed before its folder is deleted, so that it does not keep files open
        // there.
        fw::UserDefault::getInstance()->close();
        fw::setLanguageOverride("");
        fw::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        QRNLocalizedString::purgeCachedTables();
        std::filesystem::remove_all(folder_);
    }

    // Chooses the mode and loads its list, as the main menu does.
    void chooseMode(int mode) {
        // The mode has to be set first, because loadLocalData takes no argument and loads the list
        // of the current mode.
        Score::sharedScore()->setModeType(mode);
        players_->loadLocalData();
    }

    static _Player record(const std::string& alias, long long scores, const std::string& id = "",
                          int photo = 2, int level = 3, const std::string& title = "T") {
        _Player p;
        p.alias = alias;
        p.scores = scores;
        p.playerID = id;
        p.photo = photo;
        p.level = level;
        p.title = title;
        return p;
    }

    // Puts `list` (nine records) in memory with the local player at `localPlace`.
    void setList(const std::vector<_Player>& list, int localPlace) {
        // Changes memory and not the store. The list must have at least nine records, or the
        // indexing runs past its end. Indexes start at 0 here, while localPlace starts at 1.
        for (int i = 0; i < 9; ++i) players_->addPlayer(list[static_cast<size_t>(i)], i);
        players_->setLocalPRankInLocal(localPlace);
    }

    static std::string scoresString(const std::vector<_Player>& records, int mode) {
        std::string text;
        for (const _Player& p : records) text += PlayerToString(p);
        return text + std::to_string(mode);
    }

    std::vector<std::string> aliases() {
        std::vector<std::string> out;
        for (int i = 0; i < 9; ++i) out.push_back(players_->getPlayer(i).alias);
        return out;
    }

    std::vector<long long> scores() {
        std::vector<long long> out;
        for (int i = 0; i < 9; ++i) out.push_back(players_->getPlayer(i).scores);
        return out;
    }

    // Places and fields count from 1. An absent number reads as -1 and an absent text as "", so a
    // stored empty text looks the same as none.
    int64_t storedInt(int mode, int place, int field) {
        return fw::UserDefault::getInstance()->getIntegerForKey(Players::keyFor(mode, place, field), -1);
    }
    std::string storedText(int mode, int place, int field) {
        return fw::UserDefault::getInstance()->getStringForKey(Players::keyFor(mode, place, field), "");
    }

    // The list as stored for `mode`, by alias.
    std::vector<std::string> storedAliases(int mode) {
        std::vector<std::string> out;
        for (int place = 1; place <= 9; ++place) out.push_back(storedText(mode, place, 4));
        return out;
    }

    std::filesystem::path folder_;
    std::vector<std::string> savedPaths_;
    Players* players_ = nullptr;
};
