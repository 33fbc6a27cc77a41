/*
 * Drives the nine-place local leaderboard through its life: building the built-in list, loading
 * and repairing a stored one, climbing with a new best score, and merging records that arrive as
 * text. Each mode has its own list in the settings store, while memory holds one list at a time. A
 * new best is first set as a pending score and level, then copied into the local entry by
 * updateLocalplayerData, and then moved up by localplayerRankCheck. List indexes run from 0 to 8,
 * but places, store keys and the local rank run from 1 to 9.
 */
#include <algorithm>
#include <set>

#include "PlayersFixture.h"
#include "core/Log.h"

namespace {

using PlayersTest = PlayersFixture;

// The built-in rivals from best to worst. The names and their order are the same in the five modes
// tested; the scores and levels differ in mode 4.
const std::vector<std::string> kOpponents = {"Captain Murk", "Deep Echo",   "Old Harbour", "Kelp Knight",
                                             "Tide Runner",  "Sea Lantern", "Blue Gill",   "Sandy Bell"};

}  // namespace

TEST_F(PlayersTest, firstStartBuildsTheBuiltInListAndStoresAll54Keys) {
    struct Case {
        int mode;
        std::vector<long long> scores;
        std::vector<int> levels;
    };
    // Modes 0 to 3 share these values. The scores fall strictly, and the last entry is the local
    // player, who starts with 0 at level 1.
    const std::vector<long long> common = {1455000, 990000, 805000, 350000, 285500, 185000, 76000, 40000, 0};
    const std::vector<int> commonLevels = {10, 9, 8, 7, 6, 5, 4, 2, 1};
    const Case cases[] = {
        {0, common, commonLevels},
        {1, common, commonLevels},
        {2, common, commonLevels},
        {3, common, commonLevels},
        {4, {550000, 320000, 180500, 68000, 49000, 27500, 17500, 7500, 0}, {11, 10, 9, 7, 6, 5, 4, 2, 1}},
    };
    for (const Case& c : cases) {
        fw::LogCapture capture;
        chooseMode(c.mode);
        EXPECT_TRUE(capture.contains("local disk have no data!")) << c.mode;
        std::vector<std::string> expectedAliases = kOpponents;
        expectedAliases.push_back("You");
        EXPECT_EQ(aliases(), expectedAliases) << c.mode;
        EXPECT_EQ(scores(), c.scores) << c.mode;
        for (int i = 0; i < 9; ++i) {
            _Player p = players_->getPlayer(i);
            EXPECT_EQ(p.level, c.levels[static_cast<size_t>(i)]) << c.mode << " place " << i + 1;
            EXPECT_GE(p.photo, 1);
            EXPECT_LE(p.photo, 10);
            EXPECT_EQ(p.title, "Local");
            EXPECT_EQ(p.playerID, i == 8 ? "localplayerid" : "") << c.mode << " place " << i + 1;
            for (int field = 1; field <= 6; ++field) {
                // Presence is asked for instead of the value because a rival's id is stored as an
                // empty text, which would read the same as an absent key. Nine places with six
                // fields make the 54 keys.
                EXPECT_TRUE(
                    fw::UserDefault::getInstance()->isKeyPresent(Players::keyFor(c.mode, i + 1, field)))
                    << Players::keyFor(c.mode, i + 1, field);
            }
            EXPECT_EQ(storedInt(c.mode, i + 1, 3), c.scores[static_cast<size_t>(i)]);
            EXPECT_EQ(storedInt(c.mode, i + 1, 1), p.photo);
        }
        EXPECT_EQ(players_->getLocalPRankInLocal(), 9) << c.mode;

        // The next load finds the list complete and reads the same portraits back.
        std::vector<int> photos;
        // Portraits are drawn at random, so they are noted here to show that the second load reads
        // them back and does not draw new ones.
        for (int i = 0; i < 9; ++i) photos.push_back(players_->getPlayer(i).photo);
        // The first load has already logged the line that must not appear in the second.
        capture.clear();
        players_->loadLocalData();
        EXPECT_FALSE(capture.contains("local disk have no data!")) << c.mode;
        for (int i = 0; i < 9; ++i) EXPECT_EQ(players_->getPlayer(i).photo, photos[static_cast<size_t>(i)]);
        EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
    }
    // Pins the key format as mode 2, place 7, field 3. With another format, lists already stored
    // would no longer be found.
    EXPECT_EQ(Players::keyFor(2, 7, 3), "leader2p7m3");
}

TEST_F(PlayersTest, photosOfANewListCoverTheWholeRange) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        fw::seedRandom(seed);
        // The store is closed before its files go, so the next load starts from an empty folder
        // and has to build a list.
        fw::UserDefault::getInstance()->close();
        std::filesystem::remove_all(folder_ / "data");
        std::filesystem::create_directories(folder_ / "data");
        chooseMode(0);
        for (int i = 0; i < 9; ++i) seen.insert(players_->getPlayer(i).photo);
    }
    // Six seeds with nine portraits each give 54 draws. Comparing whole sets shows both that each
    // number from 1 to 10 turns up and that nothing outside the range does. The seeds are fixed,
    // so the outcome does not vary between runs.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(PlayersTest, aPlaceMissingAnyPartRebuildsTheWholeList) {
    struct Case {
        const char* name;
        int place;
        int field;
        bool text;
        int64_t number;
    };
    // A photo, level or score of -1 and an empty title each mark a place as incomplete. An empty
    // id does not, since the built-in rivals have one.
    const Case cases[] = {
        {"photo -1", 4, 1, false, -1},
        {"level -1", 9, 2, false, -1},
        {"score -1", 1, 3, false, -1},
        {"empty title", 6, 6, true, 0},
    };
    for (const Case& c : cases) {
        chooseMode(2);
        // A stored record that the built-in list does not contain tells a rebuild from a repair:
        // if just the damaged place were mended, Climber would still be in the list after the
        // load.
        players_->addPlayer(record("Climber", 5000000, "x"), 0);
        players_->updateLocalData(0);
        fw::UserDefault* store = fw::UserDefault::getInstance();
        if (c.text) {
            store->setStringForKey(Players::keyFor(2, c.place, c.field), "");
        } else {
            store->setIntegerForKey(Players::keyFor(2, c.place, c.field), c.number);
        }
        fw::LogCapture capture;
        players_->loadLocalData();
        EXPECT_TRUE(capture.contains("local disk have no data!")) << c.name;
        EXPECT_EQ(players_->getPlayer(0).alias, "Captain Murk") << c.name;
        EXPECT_EQ(storedText(2, 1, 4), "Captain Murk") << c.name;
        EXPECT_EQ(players_->getLocalPRankInLocal(), 9) << c.name;
    }
}

TEST_F(PlayersTest, storedRecordsWithOddPhotoOrLevelAreRepairedNotRebuilt) {
    chooseMode(1);
    fw::UserDefault* store = fw::UserDefault::getInstance();
    // These values are wrong but present, unlike -1, so the load mends the single field and keeps
    // the rest of the list. Photos 11, 0 and 99999999999, the last too large for 32 bits, all
    // become 1, and level 0 becomes 1.
    store->setIntegerForKey(Players::keyFor(1, 2, 1), 11);
    store->setIntegerForKey(Players::keyFor(1, 3, 1), 0);
    store->setIntegerForKey(Players::keyFor(1, 4, 1), 99999999999LL);
    store->setIntegerForKey(Players::keyFor(1, 5, 2), 0);
    fw::LogCapture capture;
    players_->loadLocalData();
    EXPECT_FALSE(capture.contains("local disk have no data!"));
    EXPECT_TRUE(capture.contains("set the wrong data for photo(1-10):11"));
    EXPECT_TRUE(capture.contains("set the wrong data for photo(1-10):0"));
    EXPECT_EQ(players_->getPlayer(1).photo, 1);
    EXPECT_EQ(players_->getPlayer(2).photo, 1);
    EXPECT_EQ(players_->getPlayer(3).photo, 1);
    EXPECT_EQ(players_->getPlayer(4).level, 1);
    // The name shows that the record with the mended level is still the stored one.
    EXPECT_EQ(players_->getPlayer(4).alias, "Tide Runner");
}

TEST_F(PlayersTest, bestScoresAreStoredInFull64BitsUnderTheSameKey) {
    chooseMode(0);
    players_->setNewHighscore(6000000000LL);
    players_->setNewLevel(31);
    // Writes the score into the place the local player holds now, which is 9, without climbing.
    // The move to place 1 comes with the load further down. Kept in 32 bits, 6000000000 would have
    // come back as 1705032704.
    players_->saveNewHSFLocalplayer();
    EXPECT_EQ(storedInt(0, 9, 3), 6000000000LL);
    EXPECT_EQ(storedInt(0, 9, 2), 31);
    // A value an older build stored (the low 32 bits, sign-extended) reads back as it was.
    fw::UserDefault::getInstance()->setIntegerForKey(Players::keyFor(0, 8, 3), -1294967296LL);
    players_->loadLocalData();
    EXPECT_EQ(players_->getPlayer(0).scores, 6000000000LL);
    EXPECT_EQ(players_->getPlayer(0).alias, "You");
    EXPECT_EQ(players_->getLocalPRankInLocal(), 1);
    // The rival stored at place 8 was pushed down to place 9 when the local player passed. Its
    // score is negative but not -1, so the place still counts as complete and the list is not
    // rebuilt.
    EXPECT_EQ(players_->getPlayer(8).scores, -1294967296LL);
}

TEST_F(PlayersTest, nothingPendingIsNeverStoredAsABestScore) {
    chooseMode(3);
    // A pending score of -1 means there is none. Were it stored, the next load would take place 9
    // for incomplete and rebuild the whole list, so the stored score has to stay at the 0 it was
    // built with.
    players_->setNewHighscore(-1);
    players_->setNewLevel(0);
    fw::LogCapture capture;
    players_->saveNewHSFLocalplayer();
    EXPECT_TRUE(capture.contains("nothing pending"));
    EXPECT_EQ(storedInt(3, 9, 3), 0);
    players_->setNewHighscore(500);
    players_->saveNewHSFLocalplayer();
    EXPECT_EQ(storedInt(3, 9, 3), 500);
    EXPECT_EQ(storedInt(3, 9, 2), 1) << "a level of 0 is stored as 1";
}

TEST_F(PlayersTest, climbingNeedsAStrictlyHigherScoreAndStoresBothPlaces) {
    struct Case {
        long long score;
        int place;
    };
    // The rivals of modes 0–3, places 1–8: 1455000, 990000, 805000, 350000, 285500, 185000, 76000, 40000.
    const Case cases[] = {
        {0, 9}, {40000, 9}, {40001, 8}, {76000, 8}, {76001, 7}, {350001, 4}, {1455000, 2}, {1455001, 1},
    };
    for (const Case& c : cases) {
        // Each case needs an untouched list, because a climb is stored and would carry over into
        // the next case.
        fw::UserDefault::getInstance()->close();
        std::filesystem::remove_all(folder_ / "data");
        std::filesystem::create_directories(folder_ / "data");
        chooseMode(2);
        players_->setNewHighscore(c.score);
        players_->setNewLevel(4);
        // The pending score has to reach the local entry before the climb compares it with the
        // rivals. With 350001 the player passes 40000, 76000, 185000, 285500 and 350000, five
        // places up from 9 to 4. With 1455000 the player ties with the leader and stays at 2.
        players_->updateLocalplayerData();
        players_->localplayerRankCheck();
        EXPECT_EQ(players_->getLocalPRankInLocal(), c.place) << c.score;
        EXPECT_EQ(players_->getPlayer(c.place - 1).alias, "You") << c.score;
        EXPECT_EQ(players_->getPlayer(c.place - 1).level, 4) << c.score;
        // Every place the local player passed is stored: the stored list matches memory.
        EXPECT_EQ(storedAliases(2), aliases()) << c.score;
        // With the local player left out, the rivals must read as before, which shows that the
        // climb moved them down without swapping or losing one.
        std::vector<std::string> rivals;
        for (const std::string& alias : aliases()) {
            if (alias != "You") rivals.push_back(alias);
        }
        EXPECT_EQ(rivals, kOpponents) << "rivals keep their order";
    }
}

TEST_F(PlayersTest, climbAtTheTopAndIndexesOutsideTheListDoNothing) {
    chooseMode(0);
    players_->setNewHighscore(9000000);
    players_->updateLocalplayerData();
    players_->localplayerRankCheck();
    ASSERT_EQ(players_->getLocalPRankInLocal(), 1);
    const std::vector<std::string> before = aliases();
    fw::LogCapture capture;
    // Place 1 has nothing above it, so this step has to leave both the list and the rank alone and
    // say so in the log.
    players_->localPlayerUpOne();
    EXPECT_EQ(aliases(), before);
    EXPECT_EQ(players_->getLocalPRankInLocal(), 1);
    EXPECT_TRUE(capture.contains("no place above"));

    // The values sit just below the range, just above it and far beyond it. Reading gives back an
    // empty player, and writing changes nothing.
    for (int index : {-1, 9, 100}) {
        capture.clear();
        _Player got = players_->getPlayer(index);
        EXPECT_EQ(got.alias, "") << index;
        EXPECT_TRUE(capture.contains("not in(0-8)")) << index;
        players_->addPlayer(record("Intruder", 1), index);
        EXPECT_TRUE(capture.contains("not in(0-8)")) << index;
        players_->updateLocalData(index);
    }
    EXPECT_EQ(aliases(), before);
    capture.clear();
    // This call takes a place from 1 to 9 and not an index, so 10 is the first value past the end.
    // The key check below shows that nothing was written for it.
    players_->savePlayerToLocal(record("Intruder", 1), 10);
    EXPECT_TRUE(capture.contains("not in(1-9)"));
    EXPECT_FALSE(fw::UserDefault::getInstance()->isKeyPresent(Players::keyFor(0, 10, 4)));
}

TEST_F(PlayersTest, photoAndNameChangesAreStored) {
    chooseMode(4);
    fw::LogCapture capture;
    // A photo outside 1-10 is not refused but replaced by 1 and logged. The second argument is the
    // mode whose list is stored.
    players_->changePhoto(12, 4);
    EXPECT_TRUE(capture.contains("set the wrong data for photo(1-10):12"));
    EXPECT_EQ(players_->getPlayer(8).photo, 1);
    players_->changePhoto(7, 4);
    EXPECT_EQ(players_->getPlayer(8).photo, 7);
    EXPECT_EQ(storedInt(4, 9, 1), 7);

    players_->changeLocalName("Marina");
    EXPECT_EQ(players_->getLocalName(), "Marina");
    // setLocalName changes the name in memory without storing it. When the load then brings back
    // "Marina", that name can have come from nowhere but the store, where changeLocalName put it.
    players_->setLocalName("You");
    capture.clear();
    players_->loadLocalData();
    EXPECT_EQ(players_->getLocalName(), "Marina");
    EXPECT_TRUE(capture.contains("local name from local: Marina"));
}

TEST_F(PlayersTest, aPendingLevelBelowOneCountsAsLevelOne) {
    chooseMode(1);
    // No rank check follows the update, so the local entry stays at index 8 in both rounds.
    for (int level : {0, -4}) {
        players_->setNewHighscore(100);
        players_->setNewLevel(level);
        players_->updateLocalplayerData();
        EXPECT_EQ(players_->getPlayer(8).level, 1) << level;
        EXPECT_EQ(players_->getPlayer(8).scores, 100);
    }
}

TEST_F(PlayersTest, localPlayerIdWaitsForAListOfTheCurrentMode) {
    chooseMode(0);
    players_->addPlayer(record("Not local", 10, "someone"), 8);
    // From here on the list in memory belongs to mode 0 while the current mode is 3. Marking the
    // local player now would change mode 0's entry and could store it under mode 3's keys, so the
    // call has to leave both alone.
    Score::sharedScore()->setModeType(3);  // chosen, not loaded yet
    fw::LogCapture capture;
    players_->setLocalPlayerID();
    EXPECT_TRUE(capture.contains("no list of mode 3 loaded yet"));
    EXPECT_EQ(players_->getPlayer(8).alias, "Not local");
    EXPECT_FALSE(fw::UserDefault::getInstance()->isKeyPresent(Players::keyFor(3, 9, 4)));
}

TEST_F(PlayersTest, aListWithoutTheLocalMarkGetsANewLocalEntryAtPlaceNine) {
    chooseMode(2);
    // Fills and stores nine complete records, none with the local mark. The load has no reason to
    // rebuild, but it finds no local player either, so the last record, R8 with 992, gives way to
    // a new local entry.
    for (int i = 0; i < 9; ++i) {
        players_->addPlayer(record("R" + std::to_string(i), 1000 - i, "id" + std::to_string(i)), i);
        players_->updateLocalData(i);
    }
    fw::LogCapture capture;
    players_->loadLocalData();
    EXPECT_TRUE(capture.contains("p.photo:"));
    EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
    EXPECT_EQ(players_->getPlayer(8).alias, "You");
    EXPECT_EQ(players_->getPlayer(8).playerID, "localplayerid");
    EXPECT_EQ(storedText(2, 9, 5), "localplayerid");
    // Found again by its mark at the next load, wherever it stands.
    players_->loadLocalData();
    // A second load must find the mark just stored and not replace another record.
    EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
}

// Merges without a signed-in player: the local entry is followed by its place in the list.
TEST_F(PlayersTest, mergeKeepsAWindowOfNineAroundTheLocalPlayer) {
    chooseMode(2);
    // The local player at place 1 and eleven better leaderboard entries: the merged list has 20
    // entries, the local player is 12th, and a leader is shown at place 9 under eight rivals.
    players_->setNewHighscore(2000000);
    players_->updateLocalplayerData();
    players_->localplayerRankCheck();
    ASSERT_EQ(players_->getLocalPRankInLocal(), 1);
    std::vector<_Player> board;
    // The scores run from 3000000 down to 2990000, all above the local 2000000. Eight rivals fit
    // above the local player, so the window covers positions 4 to 12 of the merged list, and G0 to
    // G2 fall outside it.
    for (int i = 0; i < 11; ++i)
        board.push_back(record("G" + std::to_string(i), 3000000 - i * 1000, "g" + std::to_string(i)));
    players_->updateLocalPlayers(scoresString(board, 2));
    EXPECT_EQ(aliases(), (std::vector<std::string>{"G3", "G4", "G5", "G6", "G7", "G8", "G9", "G10", "You"}));
    EXPECT_EQ(players_->getLocalPRankInLocal(), 9);
    EXPECT_EQ(storedAliases(2), aliases());
    // A record from the leaderboard gets the time scope and service texts in front of its own
    // title, while the local player's title stays as it was.
    EXPECT_EQ(players_->getPlayer(0).title, "All time Service:T");
    EXPECT_EQ(players_->getPlayer(8).title, "Local");
}

TEST_F(PlayersTest, mergeWindowCases) {
    struct Case {
        const char* name;
        std::vector<_Player> list;  // nine, the local entry marked "localplayerid"
        int localPlace;
        std::vector<_Player> board;
        std::vector<std::string> aliases;
        int placeAfter;
    };
    auto L = [](long long s) { return record("You", s, "localplayerid"); };
    // The alias doubles as the id, so a leaderboard record with the same letter as a list entry
    // replaces that entry instead of adding a second one.
    auto R = [](const char* alias, long long s) { return record(alias, s, alias); };
    // The window keeps the local player at the old place where it can, and shifts where it would
    // run past an end of the merged list. In the second case the player is 5th of ten with old
    // place 2; a window starting one above would hold just seven entries, so it moves up to
    // positions 2-10 and shows the player at 4. In the last case the player is 6th of eleven with
    // old place 4, so the window starts at position 3 and x and y are cut.
    const Case cases[] = {
        {"matched entries drop below the local player: shown at place 4",
         {R("a", 900), R("b", 800), R("c", 700), R("d", 600), R("e", 500), L(400), R("f", 300), R("g", 200),
          R("h", 100)},
         6,
         {R("a", 50), R("b", 40)},
         {"c", "d", "e", "You", "f", "g", "h", "a", "b"},
         4},
        {"too few entries below: the window ends with the merged list",
         {R("a", 900), L(800), R("c", 700), R("d", 600), R("e", 500), R("f", 400), R("g", 300), R("h", 200),
          R("i", 100)},
         2,
         {R("c", 5000), R("d", 4000), R("e", 3000), R("x", 50)},
         {"d", "e", "a", "You", "f", "g", "h", "i", "x"},
         4},
        {"a leader with nobody above stays first",
         {L(5000), R("a", 900), R("b", 800), R("c", 700), R("d", 600), R("e", 500), R("f", 400), R("g", 300),
          R("h", 200)},
         1,
         {R("x", 50)},
         {"You", "a", "b", "c", "d", "e", "f", "g", "h"},
         1},
        {"equal scores go to the leaderboard entry first",
         {R("a", 900), R("b", 800), R("c", 700), R("d", 600), R("e", 500), R("f", 400), R("g", 300), L(200),
          R("h", 100)},
         8,
         {R("x", 200)},
         {"b", "c", "d", "e", "f", "g", "x", "You", "h"},
         8},
        {"better entries above the window are cut: the local player keeps their place",
         {R("a", 900), R("b", 800), R("c", 700), L(600), R("d", 500), R("e", 400), R("f", 300), R("g", 200),
          R("h", 100)},
         4,
         {R("x", 990), R("y", 980)},
         {"a", "b", "c", "You", "d", "e", "f", "g", "h"},
         4},
    };
    for (const Case& c : cases) {
        // Loading first makes this mode's list the current one. A merge into a mode not yet loaded
        // loads its list first, which would overwrite the records setList puts in memory.
        chooseMode(1);
        setList(c.list, c.localPlace);
        players_->updateLocalPlayers(scoresString(c.board, 1));
        EXPECT_EQ(aliases(), c.aliases) << c.name;
        EXPECT_EQ(players_->getLocalPRankInLocal(), c.placeAfter) << c.name;
        EXPECT_EQ(players_->getPlayer(c.placeAfter - 1).alias, "You") << c.name;
        EXPECT_EQ(storedAliases(1), aliases()) << c.name;
    }
}

TEST_F(PlayersTest, hostRecordsAreCheckedBeforeTheyAreStored) {
    auto R = [](const char* alias, long long s) { return record(alias, s, alias); };
    chooseMode(0);
    fw::LogCapture capture;
    // A leader sees the entry above them.
    setList({record("You", 5000000, "localplayerid"), R("a", 900), R("b", 800), R("c", 700), R("d", 600),
             R("e", 500), R("f", 400), R("g", 300), R("h", 200)},
            1);
    // Photo 0 and level -3 both become 1, in memory and in the store. The new record shows at
    // place 1 because the former leader is now 2nd of ten, and the window cannot start before the
    // first entry.
    players_->updateLocalPlayers(scoresString({record("Odd", 9000000, "odd", 0, -3)}, 0));
    ASSERT_EQ(players_->getPlayer(0).alias, "Odd");
    EXPECT_EQ(players_->getPlayer(0).photo, 1);
    EXPECT_EQ(players_->getPlayer(0).level, 1);
    EXPECT_EQ(storedInt(0, 1, 1), 1);
    EXPECT_EQ(storedInt(0, 1, 2), 1);
    EXPECT_TRUE(capture.contains("set the wrong data for level(at least 1):-3"));
    // A player with no score sees the entry that ties with them (it comes first).
    setList({R("a", 900), R("b", 800), R("c", 700), R("d", 600), R("e", 500), R("f", 400), R("g", 300),
             R("h", 200), record("You", 0, "localplayerid")},
            9);
    // The score -7 is raised to 0, which ties with the local player, and on a tie the leaderboard
    // entry comes first. That makes it 9th of ten, and with a window over positions 2-10 it lands
    // at index 7.
    players_->updateLocalPlayers(scoresString({record("Neg", -7, "neg", 11, 0)}, 0));
    ASSERT_EQ(players_->getPlayer(7).alias, "Neg");
    EXPECT_EQ(players_->getPlayer(7).scores, 0);
    EXPECT_EQ(players_->getPlayer(7).photo, 1);
    EXPECT_EQ(players_->getPlayer(7).level, 1);
    // A negative score must not reach the store as it came, since a stored -1 would make the next
    // load treat the place as incomplete.
    EXPECT_EQ(storedInt(0, 8, 3), 0);
    // So the next load finds a complete list.
    capture.clear();
    players_->loadLocalData();
    EXPECT_FALSE(capture.contains("local disk have no data!"));
    EXPECT_EQ(players_->getPlayer(7).alias, "Neg");
    // A stranger's record with the local mark is logged and loses the mark.
    capture.clear();
    // The load finds the local player by this mark, so a second entry carrying it would make the
    // search ambiguous.
    players_->updateLocalPlayers(scoresString({record("Mimic", 100, Players::kLocalPlayerMark)}, 0));
    EXPECT_TRUE(capture.contains("host record Mimic carries the local mark localplayerid")) << capture.text();
    EXPECT_EQ(players_->getPlayer(players_->getLocalPRankInLocal() - 1).alias, "You");
}

TEST_F(PlayersTest, scoresForAnotherModeOrWithoutRecordsChangeNothing) {
    chooseMode(3);
    const std::vector<std::string> before = aliases();
    struct Case {
        const char* name;
        std::string text;
    };
    // The current mode is 3. Late's score would top the list, so a text accepted by mistake would
    // show at once. The short record has two fields and yields no player, which leaves the same
    // result as a text with no records.
    const Case cases[] = {
        {"another mode", scoresString({record("Late", 99999999, "late")}, 2)},
        {"no records", "3"},
        {"no mode", PlayerToString(record("Late", 99999999, "late"))},
        {"short record", std::string("1") + kPlayerDataSplitString + "2" + kPlayerInfoSplitString + "3"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        players_->updateLocalPlayers(c.text);
        EXPECT_EQ(aliases(), before) << c.name;
        EXPECT_EQ(storedAliases(3), before) << c.name;
    }
}

TEST_F(PlayersTest, mergeIntoAModeNotYetLoadedLoadsItsListFirst) {
    chooseMode(0);
    Score::sharedScore()->setModeType(4);
    // The local player has 0 at place 9, and Early's 10000 falls between 17500 and 7500. That
    // makes ten entries with the local player last, so the window drops the first one, Captain
    // Murk.
    players_->updateLocalPlayers(scoresString({record("Early", 10000, "early")}, 4));
    // The jumple list was built first (its own rivals, scores lower than mode 0's) and the entry
    // merged in by score.
    EXPECT_EQ(aliases(),
              (std::vector<std::string>{"Deep Echo", "Old Harbour", "Kelp Knight", "Tide Runner",
                                        "Sea Lantern", "Blue Gill", "Early", "Sandy Bell", "You"}));
    EXPECT_EQ(players_->getPlayer(0).scores, 320000);
    EXPECT_EQ(storedAliases(4), aliases());
    EXPECT_EQ(storedText(0, 1, 4), "Captain Murk") << "the list of mode 0 is untouched";
}

// A game started straight into a mode, with another mode's list in memory (jumple's rivals score
// lower): the best the game-over panel stores, and the climb the versus screen plays after it, go
// into the played mode's own list, which the next launch then finds whole.
TEST_F(PlayersTest, aBestSetWithAnotherModesListInMemoryIsStoredInThePlayedModesList) {
    chooseMode(4);
    Score::sharedScore()->setModeType(2);
    players_->setNewHighscore(500000);
    players_->setNewLevel(6);
    // The list in memory is still that of mode 4, so the save has to bring in mode 2's list before
    // it writes. Measured against mode 4's rivals, 500000 would have ranked 2nd, below 550000; in
    // mode 2 it ranks 4th.
    players_->saveNewHSFLocalplayer();
    players_->updateLocalplayerData();
    players_->localplayerRankCheck();
    EXPECT_EQ(players_->getLocalPRankInLocal(), 4) << "past 350000, below 805000";

    fw::UserDefault::getInstance()->close();  // the next launch
    fw::LogCapture capture;
    chooseMode(2);
    EXPECT_EQ(capture.text().find("local disk have no data!"), std::string::npos) << capture.text();
    EXPECT_EQ(players_->getLocalPRankInLocal(), 4);
    EXPECT_EQ(players_->getPlayer(3).scores, 500000);
    EXPECT_EQ(players_->getPlayer(3).level, 6);
    std::vector<std::string> rivals;
    for (const std::string& alias : storedAliases(2)) {
        if (alias != "You") rivals.push_back(alias);
    }
    EXPECT_EQ(rivals, kOpponents) << "every rival keeps its name and order";
    for (int index = 0; index < 9; ++index) {
        const _Player p = players_->getPlayer(index);
        EXPECT_EQ(p.playerID, index == 3 ? "localplayerid" : "") << index;
        // Mode 2's built-in scores with 500000 put in at index 3 and the old 0 gone. A score from
        // mode 4, such as 550000, would show that the two lists had been mixed.
        const long long rivalScores[9] = {1455000, 990000, 805000, 500000, 350000, 285500, 185000, 76000, 40000};
        EXPECT_EQ(p.scores, rivalScores[index]) << index;
    }
}

namespace {
std::vector<std::string> g_shown;  // lines about the local list that reach the log at its default level
// Stands in as the log writer during the load under test. It skips debug lines and lines about
// other matters, so an empty g_shown means that nothing was said about the local list.
void keepShown(fw::LogLevel level, const std::string& line) {
    if (level != fw::LogLevel::Debug && line.find("local list") != std::string::npos) g_shown.push_back(line);
}
}  // namespace

// A first start finds no list and builds one without a word at the default level (nothing is
// damaged); a list that lost a place still says which place and what it lacked.
TEST_F(PlayersTest, aFirstStartIsQuietButAListMissingAPlaceIsLogged) {
    // The test is about what shows at the default level, so debug logging has to be off from the
    // start.
    ASSERT_FALSE(fw::debugLogging());
    struct Case {
        const char* name;
        int lostPlace;  // 0: no list stored at all
        const char* logged;
    };
    // A first start and a list that lost place 1 look alike at the first place. The pair shows
    // that the load has to look further before it decides that no list was ever stored.
    const Case cases[] = {
        {"first start", 0, nullptr},
        {"place 1 gone", 1, "local list of mode 3: place 1 has no photo, level, score, title"},
        {"place 9 gone", 9, "local list of mode 3: place 9 has no photo, level, score, title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::UserDefault* store = fw::UserDefault::getInstance();
        for (int place = 1; place <= 9; ++place) {
            for (int field = 1; field <= 6; ++field)
                store->deleteValueForKey(Players::keyFor(3, place, field));
        }
        // A whole list is built and stored first, and then one place is taken out of it with all
        // six fields.
        if (c.lostPlace != 0) {
            chooseMode(3);
            for (int field = 1; field <= 6; ++field)
                store->deleteValueForKey(Players::keyFor(3, c.lostPlace, field));
        }
        // Drops the lines of the case before. The writer is put in after the set-up load, so what
        // that load logs is not collected.
        g_shown.clear();
        fw::LogWriter previous = fw::setLogWriter(keepShown);
        chooseMode(3);
        // Put back before the checks, so that later log lines go to the usual writer again.
        fw::setLogWriter(previous);
        if (c.logged) {
            EXPECT_NE(std::find(g_shown.begin(), g_shown.end(), c.logged), g_shown.end())
                << ::testing::PrintToString(g_shown);
        } else {
            EXPECT_EQ(g_shown, std::vector<std::string>());
        }
        // The list is rebuilt in all three cases; they differ in what is logged and not in the
        // result.
        EXPECT_EQ(aliases().back(), "You");
        EXPECT_TRUE(store->isKeyPresent(Players::keyFor(3, 1, 3)));
    }
}
