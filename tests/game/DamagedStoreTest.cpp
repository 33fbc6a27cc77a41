// A settings file damaged on disk costs no more than what sits on its bad pages. A real store is
// built by the game (coins, run counter, the lists of all five modes, a best of 17041 at place 9 of
// classic); each case then damages the file as disks and crashes do. The next start must log it,
// keep the damaged file aside byte for byte, carry every row that still reads into the fresh store
// with its value unchanged, and play on: every list loads, a new best and new coins are stored.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "PlayersFixture.h"
#include "core/Log.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The b-tree pages of a settings file, as far as the cases need them.
struct Layout {
    size_t pageSize = 0;
    size_t pages = 0;
    size_t interior = 0;             // the one interior page of the settings tree
    std::vector<size_t> leavesInKeyOrder;

    size_t offset(size_t page) const { return (page - 1) * pageSize; }
    std::string bytesOf(const std::string& file, size_t page) const { return file.substr(offset(page), pageSize); }

    static unsigned be(const std::string& b, size_t at, int width) {
        unsigned v = 0;
        for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
        return v;
    }
    static Layout of(const std::string& file) {
        Layout l;
        l.pageSize = be(file, 16, 2);
        l.pages = file.size() / l.pageSize;
        for (size_t page = 2; page <= l.pages; ++page) {
            if (static_cast<unsigned char>(file[l.offset(page)]) == 2) l.interior = page;
        }
        if (l.interior == 0) return l;
        const size_t header = l.offset(l.interior);
        const unsigned cells = be(file, header + 3, 2);
        for (unsigned c = 0; c < cells; ++c) {
            const unsigned cell = be(file, header + 12 + 2 * c, 2);
            l.leavesInKeyOrder.push_back(be(file, header + cell, 4));
        }
        l.leavesInKeyOrder.push_back(be(file, header + 8, 4));
        return l;
    }
};

class DamagedStoreTest : public PlayersFixture {
protected:
    std::string dataDir() { return (folder_ / "data").string(); }
    std::string database() { return (folder_ / "data" / "settings.db").string(); }

    // Every key of the store with its value as text (integers in decimal).
    std::map<std::string, std::string> rows(const std::string& path) {
        std::map<std::string, std::string> out;
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT CAST(key AS TEXT), CAST(value AS TEXT) FROM settings", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            out[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = value ? value : "";
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return out;
    }

    // The store a player has after some games: every mode's list, coins, and a best in classic.
    void buildPlayedStore() {
        fw::UserDefault* store = fw::UserDefault::getInstance();
        store->setIntegerForKey(Score::COINS_KEY, 250);
        store->setIntegerForKey("runAppTimes", 7);
        for (int mode = 0; mode < 5; ++mode) chooseMode(mode);
        chooseMode(2);
        players_->setNewHighscore(17041);
        players_->setNewLevel(4);
        players_->saveNewHSFLocalplayer();
        store->close();  // the last connection folds the journal into the file
    }
};

}  // namespace

TEST_F(DamagedStoreTest, readableRowsAreCarriedIntoTheFreshStoreAndTheGamePlaysOn) {
    buildPlayedStore();
    const std::string good = readFile(database());
    const std::map<std::string, std::string> original = rows(database());
    ASSERT_EQ(original.at(Players::keyFor(2, 9, 3)), "17041");
    const Layout layout = Layout::of(good);
    ASSERT_NE(layout.interior, 0u) << "the list keys fill more than one page";
    ASSERT_GE(layout.leavesInKeyOrder.size(), 2u);

    // The keys whose bytes lie on `pages`.
    auto keysOn = [&](const std::string& file, const std::vector<size_t>& pages) {
        std::set<std::string> found;
        for (size_t page : pages) {
            const std::string bytes = layout.bytesOf(file, page);
            for (const auto& row : original)
                if (bytes.find(row.first) != std::string::npos) found.insert(row.first);
        }
        return found;
    };
    auto allKeysBut = [&](const std::set<std::string>& lost) {
        std::set<std::string> keys;
        for (const auto& row : original)
            if (!lost.count(row.first)) keys.insert(row.first);
        return keys;
    };
    // Flips the top bits of a key's first byte where it is stored on `page`: the row falls out of
    // key order, which a lookup cannot get past and only the full check sees.
    auto misorderKey = [&](std::string file, size_t page, const std::string& key, unsigned char bits) {
        const size_t at = layout.bytesOf(file, page).find(key);
        EXPECT_NE(at, std::string::npos) << key << " on page " << page;
        if (at != std::string::npos) file[layout.offset(page) + at] = static_cast<char>(file[layout.offset(page) + at] ^ bits);
        return file;
    };

    // An interior cell's key is a row of its own; the first one on the interior page.
    std::string dividerKey;
    {
        const std::string interior = layout.bytesOf(good, layout.interior);
        size_t first = std::string::npos;
        for (const auto& row : original) {
            size_t at = interior.find(row.first);
            if (at < first) {
                first = at;
                dividerKey = row.first;
            }
        }
        ASSERT_FALSE(dividerKey.empty());
    }
    // "runAppTimes" becomes "2unAppTimes", below every other key, on the page it is stored on.
    size_t runCounterLeaf = 0;
    for (size_t leaf : layout.leavesInKeyOrder)
        if (layout.bytesOf(good, leaf).find("runAppTimes") != std::string::npos) runCounterLeaf = leaf;
    ASSERT_NE(runCounterLeaf, 0u) << "the run counter is on a data page";
    const size_t lastLeaf = layout.leavesInKeyOrder.back();
    const std::set<std::string> lastLeafKeys = keysOn(good, {lastLeaf});
    std::vector<size_t> leavesBeforeLast(layout.leavesInKeyOrder.begin(), layout.leavesInKeyOrder.end() - 1);
    std::string wipedLeaf = good;
    for (size_t i = 0; i < 12; ++i) wipedLeaf[layout.offset(lastLeaf) + i] = static_cast<char>(0xA5);
    std::string freelistCount = good;
    freelistCount[39] = static_cast<char>(freelistCount[39] ^ 0x01);
    // Cut after the first leaf in key order: that leaf's rows read, the pages beyond are gone.
    const size_t firstLeaf = layout.leavesInKeyOrder.front();
    ASSERT_LT(firstLeaf, layout.pages) << "the first leaf is not the file's last page";
    const std::string truncated = good.substr(0, layout.offset(firstLeaf + 1));
    std::vector<size_t> keptLeaves;
    for (size_t leaf : layout.leavesInKeyOrder) {
        if (leaf > firstLeaf) break;
        keptLeaves.push_back(leaf);
    }

    struct Case {
        const char* what;
        std::string bytes;
        std::set<std::string> carried;  // each of these must come back with its value
        std::set<std::string> lost;     // and these must not come back
        const char* logged;
    };
    const Case cases[] = {
        {"a flipped bit in a data page", misorderKey(good, runCounterLeaf, "runAppTimes", 0x40),
         allKeysBut({"runAppTimes"}), {"runAppTimes"}, "carried all"},
        {"a flipped bit in the index page", misorderKey(good, layout.interior, dividerKey, 0x80),
         allKeysBut({dividerKey}), {dividerKey}, "carried all"},
        {"a flipped bit in the header", freelistCount, allKeysBut({}), {}, "carried all"},
        {"a data page's header overwritten", wipedLeaf, keysOn(good, leavesBeforeLast), lastLeafKeys,
         "could not be read"},
        {"a truncated file", truncated, keysOn(good, keptLeaves), {}, "could not be read"},
        {"an empty file", std::string(), {}, allKeysBut({}), "0 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(dataDir())) std::filesystem::remove(entry.path());
        writeFile(database(), c.bytes);

        fw::LogCapture capture;
        chooseMode(2);  // the first read of the new run opens the store
        EXPECT_TRUE(capture.contains("damaged")) << capture.text();
        EXPECT_TRUE(capture.contains(c.logged)) << capture.text();
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("settings.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                aside.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(aside.size(), 1u) << capture.text();
        EXPECT_TRUE(capture.contains(aside[0])) << "the log says where the file went";
        EXPECT_TRUE(readFile(aside[0]) == c.bytes) << "the damaged file is kept as it was";

        fw::UserDefault::getInstance()->close();
        const std::map<std::string, std::string> now = rows(database());
        for (const std::string& key : c.carried) {
            auto found = now.find(key);
            if (found == now.end()) {
                ADD_FAILURE() << key << " was not carried over";
            } else if (original.at(key) != found->second && key.rfind("leader", 0) != 0) {
                // List places may since have been rewritten by the load below; other keys not.
                ADD_FAILURE() << key << " changed from " << original.at(key) << " to " << found->second;
            }
        }
        for (const std::string& key : c.lost) {
            if (key.rfind("leader", 0) != 0) {
                EXPECT_EQ(now.count(key), 0u) << key << " cannot have been read";
            }
        }

        // The game plays on: every list loads whole, the local player has a place, and the classic
        // best survives whenever its own keys were carried.
        const bool bestReadable = c.carried.count(Players::keyFor(2, 9, 3)) && c.carried.count(Players::keyFor(2, 9, 5));
        for (int mode = 0; mode < 5; ++mode) {
            chooseMode(mode);
            const int place = players_->getLocalPRankInLocal();
            ASSERT_GE(place, 1);
            ASSERT_LE(place, 9);
            EXPECT_EQ(players_->getPlayer(place - 1).playerID, Players::kLocalPlayerMark) << "mode " << mode;
            for (int i = 0; i + 1 < 9; ++i) {
                EXPECT_GE(players_->getPlayer(i).scores, players_->getPlayer(i + 1).scores) << "mode " << mode;
            }
        }
        chooseMode(2);
        if (bestReadable) {
            EXPECT_EQ(players_->getPlayer(players_->getLocalPRankInLocal() - 1).scores, 17041);
        }
        players_->setNewHighscore(30000);
        players_->setNewLevel(5);
        players_->saveNewHSFLocalplayer();
        fw::UserDefault::getInstance()->setIntegerForKey(Score::COINS_KEY, 90);
        fw::UserDefault::getInstance()->close();
        EXPECT_EQ(fw::UserDefault::getInstance()->getIntegerForKey(Score::COINS_KEY, -1), 90);
        chooseMode(2);
        EXPECT_EQ(players_->getPlayer(players_->getLocalPRankInLocal() - 1).scores, 30000);
        fw::UserDefault::getInstance()->close();
    }
}

// A list that lost a key elsewhere is rebuilt, saying what was missing, and the local player keeps
// the best stored under their own place instead of starting again from 0.
TEST_F(DamagedStoreTest, aRebuiltListKeepsTheLocalBestAndSaysWhatWasMissing) {
    buildPlayedStore();
    fw::UserDefault::getInstance()->deleteValueForKey(Players::keyFor(2, 4, 6));
    fw::LogCapture capture;
    chooseMode(2);
    EXPECT_TRUE(capture.contains("local disk have no data!")) << capture.text();
    EXPECT_TRUE(capture.contains("place 4 has no title")) << capture.text();
    EXPECT_TRUE(capture.contains("17041")) << capture.text();
    const int place = players_->getLocalPRankInLocal();
    EXPECT_EQ(place, 9);
    EXPECT_EQ(players_->getPlayer(8).scores, 17041);
    EXPECT_EQ(players_->getPlayer(8).level, 4);
    EXPECT_EQ(players_->getPlayer(7).alias, "Sandy Bell") << "the rivals are the built-in ones again";
    EXPECT_EQ(storedInt(2, 9, 3), 17041) << "and it is stored";

    // A best above rivals climbs to its place, every climb stored.
    fw::UserDefault::getInstance()->setIntegerForKey(Players::keyFor(2, 9, 3), 300000);
    fw::UserDefault::getInstance()->deleteValueForKey(Players::keyFor(2, 1, 1));
    chooseMode(2);
    EXPECT_EQ(players_->getLocalPRankInLocal(), 5) << "between 350000 and 285500";
    EXPECT_EQ(storedInt(2, 5, 3), 300000);
    EXPECT_EQ(storedText(2, 5, 5), Players::kLocalPlayerMark);
    chooseMode(2);
    EXPECT_EQ(players_->getLocalPRankInLocal(), 5) << "the next load finds the list whole";
}
