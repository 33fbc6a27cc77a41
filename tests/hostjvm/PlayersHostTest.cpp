/*
 * Runs the player list, the reminders and the banner adverts against a recording Java host. A test
 * sets the host's sign-in state and id, prepares a nine-place list, acts on it, then checks the
 * entries, the stored fields or the drained calls. Draining empties the record, so a later check
 * sees just what was called since. getPlayer counts from 0, while getLocalPRankInLocal and the
 * stored fields count places from 1: getPlayer(8) is place 9.
 */
#include <fstream>

#include "../game/PlayersFixture.h"
#include "ADHelper.h"
#include "AdBanner.h"
#include "Helper.h"
#include "InvokingJava.h"
#include "JavaHost.h"
#include "NotificationHelper.h"
#include "core/Log.h"

namespace {

// The Players fixture with the recording Java host attached and the player signed out.
class PlayersHostTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        ASSERT_NE(javahost::env(), nullptr);
        javahost::configureGameService(false, "");
        InvokingJava::setRetrieveDataState(1);
        // Drained last because setRetrieveDataState is itself recorded and would otherwise show up
        // in a test's first exact comparison.
        javahost::drainCalls();
    }
    void TearDown() override {
        javahost::configureGameService(false, "");
        PlayersFixture::TearDown();
    }
};

}  // namespace

TEST_F(PlayersHostTest, signInGivesTheLocalMarkTheServiceIdButNeverAnEmptyOne) {
    chooseMode(2);
    ASSERT_EQ(players_->getPlayer(8).playerID, "localplayerid");
    // Signed in, but the host has no id yet: the mark stays.
    javahost::configureGameService(true, "");
    players_->setLocalPlayerID();
    EXPECT_EQ(players_->getPlayer(8).playerID, "localplayerid");
    // Signed out with an id: found nowhere, the mark is kept.
    javahost::configureGameService(false, "g:me");
    players_->setLocalPlayerID();
    EXPECT_EQ(players_->getPlayer(8).playerID, "localplayerid");
    // Signed in with an id: the marked entry takes it (in memory until the place is stored).
    javahost::configureGameService(true, "g:me");
    players_->setLocalPlayerID();
    EXPECT_EQ(players_->getPlayer(8).playerID, "g:me");
    EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
    // The arguments are mode, place and field. Field 5 holds the id, which keeps the old mark in
    // storage until updateLocalData(8) writes the entry.
    EXPECT_EQ(storedText(2, 9, 5), "localplayerid");
    players_->updateLocalData(8);
    EXPECT_EQ(storedText(2, 9, 5), "g:me");
    // Next time the id itself finds the entry.
    players_->loadLocalData();
    EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
    EXPECT_EQ(players_->getPlayer(8).alias, "You");
}

TEST_F(PlayersHostTest, theServiceIdFindsTheLocalEntryAnywhere) {
    chooseMode(0);
    setList({record("a", 900, "a"), record("b", 800, "b"), record("Me", 700, "g:me"), record("c", 600, "c"),
             record("d", 500, "d"), record("e", 400, "e"), record("f", 300, "f"), record("g", 200, "g"),
             record("Old me", 100, "localplayerid")},
            9);
    javahost::configureGameService(true, "g:me");
    players_->setLocalPlayerID();
    // An id match wins over the mark: g:me sits third, so the local place moves from 9 to 3 and
    // the marked entry is left alone.
    EXPECT_EQ(players_->getLocalPRankInLocal(), 3);
    EXPECT_EQ(players_->getPlayer(8).playerID, "localplayerid");
}

TEST_F(PlayersHostTest, withNeitherIdNorMarkANewSignedInEntryTakesPlaceNine) {
    chooseMode(1);
    // No entry here has the id or the mark, so i, last with 100 points, gives up place 9 to the
    // new player.
    setList({record("a", 900, "a"), record("b", 800, "b"), record("c", 700, "c"), record("d", 600, "d"),
             record("e", 500, "e"), record("f", 400, "f"), record("g", 300, "g"), record("h", 200, "h"),
             record("i", 100, "i")},
            3);
    javahost::configureGameService(true, "g:new");
    players_->setLocalPlayerID();
    EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
    EXPECT_EQ(players_->getPlayer(8).playerID, "g:new");
    EXPECT_EQ(players_->getPlayer(8).alias, "You");
    // setLocalPlayerID stores a new entry at once, whereas a marked entry that takes the id waits
    // for updateLocalData.
    EXPECT_EQ(storedText(1, 9, 5), "g:new");
}

TEST_F(PlayersHostTest, theLocalEntryKeepsABestTheServiceHasNotSeen) {
    // The higher score is kept and the level comes from the same side: 800000 against 500000 stays
    // local with level 6. On a tie the service's level 9 is taken.
    struct Case {
        long long local;
        long long service;
        long long kept;
        int level;
    };
    const Case cases[] = {
        {800000, 500000, 800000, 6}, {800000, 900000, 900000, 9}, {800000, 800000, 800000, 9}};
    javahost::configureGameService(true, "g:me");
    for (const Case& c : cases) {
        chooseMode(3);
        // The neighbours score 1900000 and 100, so Me stays at place 3 whether 800000 or 900000 is
        // kept.
        setList({record("a", 2000000, "a"), record("b", 1900000, "b"), record("Me", c.local, "g:me", 4, 6),
                 record("c", 100, "c"), record("d", 90, "d"), record("e", 80, "e"), record("f", 70, "f"),
                 record("g", 60, "g"), record("h", 50, "h")},
                3);
        players_->updateLocalPlayers(scoresString({record("Me online", c.service, "g:me", 8, 9, "#1")}, 3));
        ASSERT_EQ(players_->getLocalPRankInLocal(), 3) << c.local << " vs " << c.service;
        _Player me = players_->getPlayer(2);
        EXPECT_EQ(me.scores, c.kept) << c.local << " vs " << c.service;
        EXPECT_EQ(me.level, c.level) << c.local << " vs " << c.service;
        EXPECT_EQ(me.alias, "Me online");
        EXPECT_EQ(me.title, "All time Service:#1");
        EXPECT_EQ(storedInt(3, 3, 3), c.kept);
    }
}

TEST_F(PlayersHostTest, mergeWindowFollowsTheServiceId) {
    javahost::configureGameService(true, "g:me");
    chooseMode(2);
    setList({record("Me", 2000000, "g:me"), record("a", 900, "a"), record("b", 800, "b"),
             record("c", 700, "c"), record("d", 600, "d"), record("e", 500, "e"), record("f", 400, "f"),
             record("g", 300, "g"), record("h", 200, "h")},
            1);
    std::vector<_Player> board;
    for (int i = 0; i < 11; ++i)
        board.push_back(record("G" + std::to_string(i), 3000000 - i * 1000, "x" + std::to_string(i)));
    // Eleven rivals from 3000000 down to 2990000 stand above Me, who comes twelfth. The nine kept
    // places end at the local player, so they are 4 to 12: G3 to G10, then Me.
    board.push_back(record("Me", 2000000, "g:me"));
    players_->updateLocalPlayers(scoresString(board, 2));
    EXPECT_EQ(aliases(), (std::vector<std::string>{"G3", "G4", "G5", "G6", "G7", "G8", "G9", "G10", "Me"}));
    EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
    EXPECT_EQ(javahost::drainCalls(), "setRetrieveDataState 1");
}

TEST_F(PlayersHostTest, retrieveStateGatesTheMerge) {
    chooseMode(0);
    const std::vector<std::string> before = aliases();
    InvokingJava::setRetrieveDataState(3);
    javahost::drainCalls();
    players_->updateLocalPlayers(scoresString({record("Late", 99999999, "late")}, 0));
    EXPECT_EQ(aliases(), before);
    EXPECT_EQ(javahost::drainCalls(), "") << "a screen that gave up waiting is left as it is";

    // The text ends with the mode, here 0 with no record before it. State 3 is still set, so an
    // empty answer passes where a full one was dropped.
    players_->updateLocalPlayers("0");
    EXPECT_EQ(javahost::drainCalls(), "setRetrieveDataState 1") << "no records still finishes the retrieval";
    // The state is 1 again by now, so what stops this board is its mode 1 against the chosen mode
    // 0.
    players_->updateLocalPlayers(scoresString({record("Late", 99999999, "late")}, 1));
    EXPECT_EQ(javahost::drainCalls(), "") << "another mode's scores leave the state alone";
}

TEST_F(PlayersHostTest, photoChangeReportsTheScoreWithItsTag) {
    chooseMode(4);
    players_->setNewHighscore(12345);
    players_->setNewLevel(12);
    players_->updateLocalplayerData();
    players_->changePhoto(7, 4);
    // The tag is the level times 100 plus the photo: 12 * 100 + 7 = 1207. The exact match also
    // shows that the calls before changePhoto report nothing.
    EXPECT_EQ(javahost::drainCalls(), "submitScore 4 12345 1207");
}

TEST_F(PlayersHostTest, remindersAreScheduledAndCancelledInOrderExceptOnTv) {
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // strings are looked up.
    std::ofstream(folder_ / "assets" / "localstrings" / "en.plist")
        << "<plist version=\"1.0\"><dict>"
           "<key>Inactive1Days</key><string>d1</string><key>Inactive2Days</key><string>d2</string>"
           "<key>Inactive3Days</key><string>d3</string><key>Inactive4Days</key><string>d4</string>"
           "<key>Inactive7Days</key><string>d7</string>"
           "</dict></plist>";  // no 14-day text: sent as an empty string
    QRNLocalizedString::purgeCachedTables();
    Helper::setIsAndroidTV(false);
    NotificationHelper::notification();
    NotificationHelper::cancelNotification();
    // Delays are in seconds for 1, 3, 7 and 14 days, such as 3 * 86400 = 259200. The bar after d7
    // precedes the empty text.
    EXPECT_EQ(javahost::drainCalls(),
              "notifycation\n"
              "setNotifyMessages d1|d3|d7|\n"
              "setNotifyTime 86400 259200 604800 1209600\n"
              "cancelNotification\n"
              "setNotifyMessages d1|d2|d3|d4\n"
              "setNotifyTime 86400 259200 604800 1209600");
    Helper::setIsAndroidTV(true);
    NotificationHelper::notification();
    NotificationHelper::cancelNotification();
    EXPECT_EQ(javahost::drainCalls(), "");
    // The setting lives in Helper, outside the fixture, so it is put back for later tests.
    Helper::setIsAndroidTV(false);
}

TEST_F(PlayersHostTest, bannersShowOnlyUntilAnAdvertWasClicked) {
    Score::sharedScore()->loadCoinsFromLocal();
    AdBanner::show();
    AdBanner::showInGame(3);
    AdBanner::destroy();
    std::string calls = javahost::drainCalls();
    // The advert controllers may have learnt their types first (once per process).
    EXPECT_NE(calls.find("AppLovinController.showAdBanner 0\nAppLovinController.showAdBanner 3\n"
                         "AppLovinController.removeAdBanner"),
              std::string::npos)
        << calls;
    clickAdDo();
    AdBanner::show();
    AdBanner::showInGame(0);
    EXPECT_EQ(javahost::drainCalls(), "");
}
