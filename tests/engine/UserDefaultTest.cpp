/*
 * Checks the settings store through its public calls: what is set, read back, converted,
 * committed, cancelled, or found on disk when it opens. All tests share one process-wide store, so
 * the fixture points it at a fresh folder before a test and moves it away afterwards. Persistence
 * is checked by closing the store and reading again, which makes it open its file anew. Tests
 * about damaged or half-made files plant them in the folder first, then let the next read open the
 * store while a log capture records what it reports.
 */
#include "store/UserDefault.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/Log.h"
#include "TempFolder.h"

using fw::UserDefault;

namespace {

// Reads in binary mode so that bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files in `folder` whose names start with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this is a prefix test. Longer
        // names match too: "settings.db" also finds "settings.db-wal" and
        // "settings.db.damaged-...".
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

// Each test gets its own data folder; the store is closed afterwards so that no test sees another's.
class UserDefaultTest : public ::testing::Test {
protected:
    // Tests rely on this not opening a file yet, since several plant their own files in the folder
    // before the first read.
    void SetUp() override { UserDefault::setDataDirectory(folder.path()); }
    void TearDown() override {
        // The folder is changed before the close so that the shared store is not left pointing at
        // this test's folder, or at one a test chose itself.
        UserDefault::setDataDirectory(unusedFolder.path());
        store()->close();
    }
    // The instance outlives a close, so a test may keep the pointer in a local and go on using it
    // after reopen().
    UserDefault* store() { return UserDefault::getInstance(); }
    // Closes the store so that the next read opens the file again, as a new run of the app would.
    void reopen() { store()->close(); }

    test::TempFolder folder;
    test::TempFolder unusedFolder;
};

}  // namespace

TEST_F(UserDefaultTest, valuesOfEveryTypeSurviveAReopen) {
    // The length is passed because a string built from the literal alone would end at the first
    // NUL and become just "a".
    const std::string nulKey("a\0b", 3);
    const std::string longKey(10000, 'k');
    // Pasted into SQL text, this key would end the statement and drop the table. It must come back
    // as an ordinary key.
    const std::string injection = "x'); DROP TABLE settings; --";
    // The value starts with a NUL and holds 0xff and 0xfe, which never occur in UTF-8, so it
    // survives only if the store keeps the length and leaves the bytes alone.
    const std::string oddBytes("\0\xff\xfe\x01 value \0", 10);

    auto* s = store();
    s->setBoolForKey("flag", true);
    s->setBoolForKey("off", false);
    s->setIntegerForKey("coins", 2000);
    s->setIntegerForKey("max", std::numeric_limits<int64_t>::max());
    s->setIntegerForKey("min", std::numeric_limits<int64_t>::min());
    s->setDoubleForKey("ratio", 0.1);
    s->setDoubleForKey("negativeZero", -0.0);
    // This is the smallest positive double, which any rounding on the way to the file or back
    // would lose.
    s->setDoubleForKey("tiny", 5e-324);
    s->setDoubleForKey("infinite", -std::numeric_limits<double>::infinity());
    // SQLite stores a NaN bound as a double as NULL, so a NaN needs care to come back as itself
    // and not as a missing value.
    s->setDoubleForKey("nan", std::numeric_limits<double>::quiet_NaN());
    s->setStringForKey("localName", "Player \xe5\x90\x8d");
    s->setStringForKey("empty", "");
    s->setStringForKey(nulKey, "nul key");
    s->setStringForKey(std::string("a\0c", 3), "other nul key");
    s->setStringForKey("", "empty key");
    s->setStringForKey(longKey, "long key");
    s->setStringForKey(injection, oddBytes);
    s->setIntegerForKey("leader1p1m1", 1);
    s->setIntegerForKey("LEADER1P1M1", 2);  // keys are byte-exact: case matters

    // The close at the end of the first pass makes the second read everything from the file. Where
    // a default is passed it differs from the stored value, so a lost key cannot pass unnoticed.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same run" : "after reopening");
        EXPECT_TRUE(s->getBoolForKey("flag", false));
        EXPECT_FALSE(s->getBoolForKey("off", true));
        EXPECT_EQ(s->getIntegerForKey("coins", -1), 2000);
        EXPECT_EQ(s->getIntegerForKey("max"), std::numeric_limits<int64_t>::max());
        EXPECT_EQ(s->getIntegerForKey("min"), std::numeric_limits<int64_t>::min());
        EXPECT_EQ(s->getDoubleForKey("ratio"), 0.1);
        // -0.0 == 0.0 is true, so only the sign bit tells them apart. The default 1.0 has that bit
        // clear.
        EXPECT_TRUE(std::signbit(s->getDoubleForKey("negativeZero", 1.0)));
        EXPECT_EQ(s->getDoubleForKey("tiny"), 5e-324);
        EXPECT_EQ(s->getDoubleForKey("infinite"), -std::numeric_limits<double>::infinity());
        EXPECT_TRUE(std::isnan(s->getDoubleForKey("nan", 1.0)));
        EXPECT_EQ(s->getStringForKey("localName"), "Player \xe5\x90\x8d");
        EXPECT_EQ(s->getStringForKey("empty", "default"), "");
        EXPECT_EQ(s->getStringForKey(nulKey), "nul key");
        EXPECT_EQ(s->getStringForKey(std::string("a\0c", 3)), "other nul key");
        EXPECT_EQ(s->getStringForKey("a"), "") << "a key is not cut at its NUL";
        EXPECT_EQ(s->getStringForKey(""), "empty key");
        EXPECT_EQ(s->getStringForKey(longKey), "long key");
        EXPECT_EQ(s->getStringForKey(injection), oddBytes);
        EXPECT_EQ(s->getIntegerForKey("leader1p1m1"), 1);
        EXPECT_EQ(s->getIntegerForKey("LEADER1P1M1"), 2);
        EXPECT_EQ(s->getDatabasePath(), folder.file("settings.db"));
        reopen();
    }
}

TEST_F(UserDefaultTest, missingKeysGiveTheDefault) {
    auto* s = store();
    EXPECT_EQ(s->getIntegerForKey("coins", -1), -1);
    EXPECT_EQ(s->getIntegerForKey("coins"), 0);
    EXPECT_TRUE(s->getBoolForKey("sound", true));
    EXPECT_EQ(s->getDoubleForKey("volume", 0.5), 0.5);
    EXPECT_EQ(s->getStringForKey("localName", "You"), "You");
    EXPECT_FALSE(s->isKeyPresent("coins"));
    // A stored zero equals the built-in default but still counts as present, so the read below
    // gives 0 and not -1.
    s->setIntegerForKey("coins", 0);
    EXPECT_TRUE(s->isKeyPresent("coins"));
    EXPECT_EQ(s->getIntegerForKey("coins", -1), 0);
    s->deleteValueForKey("coins");
    EXPECT_EQ(s->getIntegerForKey("coins", -1), -1);
}

TEST_F(UserDefaultTest, valuesReadAsAnotherTypeAreConverted) {
    auto* s = store();
    s->setIntegerForKey("int", 12);
    s->setDoubleForKey("real", 2.75);
    s->setDoubleForKey("huge", 1e300);
    s->setStringForKey("text12", " 12 ");
    s->setStringForKey("textReal", "2.5");
    s->setStringForKey("textTrue", "true");
    s->setStringForKey("word", "abc");
    s->setBoolForKey("bool", true);

    EXPECT_EQ(s->getDoubleForKey("int"), 12.0);
    EXPECT_EQ(s->getStringForKey("int"), "12");
    EXPECT_TRUE(s->getBoolForKey("int"));
    // The fraction is dropped, not rounded: 2.75 gives 2, and the text "2.5" below also gives 2.
    EXPECT_EQ(s->getIntegerForKey("real"), 2);
    // 1e300 is far beyond int64_t, where a plain cast would be undefined, so the result is held at
    // the largest value.
    EXPECT_EQ(s->getIntegerForKey("huge"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(s->getIntegerForKey("text12"), 12);
    EXPECT_EQ(s->getIntegerForKey("textReal"), 2);
    EXPECT_EQ(s->getDoubleForKey("textReal"), 2.5);
    EXPECT_TRUE(s->getBoolForKey("textTrue"));
    EXPECT_EQ(s->getIntegerForKey("bool"), 1);
    // A bool reads as 1 when asked for as an integer but as "true" when asked for as text, so the
    // store must tell it from an integer 1.
    EXPECT_EQ(s->getStringForKey("bool"), "true");

    // Each of the three reads below fails to convert, returns its default and logs one line, hence
    // the count of 3.
    fw::LogCapture capture;
    EXPECT_EQ(s->getIntegerForKey("word", -1), -1);
    EXPECT_EQ(s->getDoubleForKey("word", 4.5), 4.5);
    EXPECT_TRUE(s->getBoolForKey("word", true));
    EXPECT_EQ(capture.count(), 3) << capture.text();
    EXPECT_TRUE(capture.contains("word"));
}

TEST_F(UserDefaultTest, aSetReplacesTheValueAndItsType) {
    auto* s = store();
    s->setStringForKey("policyKey", "1");
    s->setIntegerForKey("policyKey", 7);
    reopen();
    EXPECT_EQ(s->getIntegerForKey("policyKey"), 7);
    EXPECT_EQ(s->getStringForKey("policyKey"), "7");
}

TEST_F(UserDefaultTest, transactionCommitsItsSetsTogether) {
    auto* s = store();
    {
        // The commit happens when this object goes out of scope, so the block's end decides when
        // the sets are stored.
        UserDefault::Transaction transaction;
        for (int place = 1; place <= 6; ++place) s->setIntegerForKey("place" + std::to_string(place), place * 100);
        // Inside the transaction its own sets are visible.
        EXPECT_EQ(s->getIntegerForKey("place3"), 300);
        {
            UserDefault::Transaction inner;  // nested: commits with the outer one
            s->setIntegerForKey("coins", 1500);
            s->setBoolForKey("paid", true);
        }
        s->flush();  // no early commit
    }
    reopen();
    for (int place = 1; place <= 6; ++place) EXPECT_EQ(s->getIntegerForKey("place" + std::to_string(place)), place * 100);
    EXPECT_EQ(s->getIntegerForKey("coins"), 1500);
    EXPECT_TRUE(s->getBoolForKey("paid"));
}

TEST_F(UserDefaultTest, cancelledTransactionStoresNothing) {
    auto* s = store();
    s->setIntegerForKey("coins", 10);
    fw::LogCapture capture;
    {
        UserDefault::Transaction transaction;
        s->setIntegerForKey("coins", 20);
        {
            UserDefault::Transaction inner;
            s->setBoolForKey("paid", true);
            // Cancelling the inner transaction dooms the outer one as well: coins goes back from
            // 20 to 10, and neither "paid" nor "after", which is set after the cancel, is kept.
            inner.cancel();
        }
        s->setStringForKey("after", "x");
    }
    EXPECT_EQ(capture.count(), 0) << "cancelling is not an error: " << capture.text();
    EXPECT_EQ(s->getIntegerForKey("coins"), 10);
    EXPECT_FALSE(s->isKeyPresent("paid"));
    EXPECT_FALSE(s->isKeyPresent("after"));
    // The store works normally afterwards.
    s->setIntegerForKey("coins", 30);
    reopen();
    EXPECT_EQ(s->getIntegerForKey("coins"), 30);
}

TEST_F(UserDefaultTest, storeIsInWalModeAndTheFolderIsCreated) {
    test::TempFolder root;
    std::string nested = root.path() + "/deeper/data";
    UserDefault::setDataDirectory(nested);
    store()->setIntegerForKey("runAppTimes", 3);
    store()->flush();
    EXPECT_EQ(store()->getDatabasePath(), nested + "/settings.db");
    // The close has to come here because `root` is destroyed when the test body ends, before
    // TearDown runs.
    store()->close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((nested + "/settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // WAL mode is recorded in the database file itself, so a separate connection that never asked
    // for it still reports it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement, so it is compared before the finalize frees it.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A start killed while it made the store leaves its half-made file under the side name, never an
// empty settings.db that the next start would have to call damaged.
TEST_F(UserDefaultTest, aStoreKilledWhileBeingMadeIsMadeAgainAndNothingIsCalledDamaged) {
    const std::string path = folder.file("settings.db");
    folder.write("settings.db.new", "");
    // SQLite finds a journal by its file name, so a leftover one could be applied to a new file
    // made under the same side name. The prefix check at the end covers both files.
    folder.write("settings.db.new-journal", std::string(700, '\x33'));
    fw::LogCapture capture;
    EXPECT_EQ(store()->getIntegerForKey("coins", -1), -1);
    store()->setIntegerForKey("coins", 40);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("coins", -1), 40);
    EXPECT_EQ(store()->getDatabasePath(), path);
    store()->close();
    EXPECT_FALSE(capture.contains("damaged")) << capture.text();
    EXPECT_TRUE(filesStartingWith(folder.path(), "settings.db.new").empty());
    EXPECT_TRUE(filesStartingWith(folder.path(), "settings.db.damaged").empty());
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// Files that are not a settings store at all: kept aside, and nothing of them is taken. (Damage to
// a real store, where what still reads is carried over, is tested in the game's DamagedStoreTest.)
TEST_F(UserDefaultTest, damagedFileIsKeptAsideAndAFreshStoreStarts) {
    // A real settings file to damage.
    store()->setIntegerForKey("coins", 1234);
    for (int i = 0; i < 200; ++i) store()->setStringForKey("filler" + std::to_string(i), std::string(300, 'f'));
    // In WAL mode, closing the last connection moves the log into the main file, so the bytes are
    // read only after this.
    store()->close();
    const std::string path = folder.file("settings.db");
    const std::string good = readBytes(path);
    ASSERT_GT(good.size(), 8192u);

    // Builds a valid SQLite file from one statement and returns its bytes. The target is removed
    // first so that nothing from an earlier file gets in.
    auto otherDatabase = [](const std::string& target, const char* sql) {
        std::filesystem::remove(target);
        sqlite3* db = nullptr;
        sqlite3_open(target.c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return readBytes(target);
    };
    test::TempFolder scratch;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Fifty bytes are less than SQLite's 100-byte header. The last two cases are sound databases
    // that open without error, so only a look at their tables can reject them.
    const Case cases[] = {
        {"garbage", std::string(5000, '\x5a')},
        {"truncated to a few bytes", good.substr(0, 50)},
        {"text file", "coins=5\n"},
        {"someone else's database", otherDatabase(scratch.file("other.db"), "CREATE TABLE people(name TEXT)")},
        {"settings table of another shape",
         otherDatabase(scratch.file("shape.db"), "CREATE TABLE settings(key TEXT, value TEXT)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prefix also clears log files and the copies set aside in earlier cases, so the
        // single copy expected below belongs to this case.
        for (const std::string& old : filesStartingWith(folder.path(), "settings.db")) std::filesystem::remove(old);
        {
            // The block closes the stream, so all bytes are in the file before the store opens it.
            std::ofstream out(path, std::ios::binary);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        fw::LogCapture capture;
        EXPECT_EQ(store()->getIntegerForKey("coins", -1), -1) << "a fresh store";
        EXPECT_TRUE(capture.contains("damaged")) << capture.text();
        std::vector<std::string> aside = filesStartingWith(folder.path(), "settings.db.damaged-");
        // This must stop the test on failure, because aside[0] is used right after it.
        ASSERT_EQ(aside.size(), 1u) << capture.text();
        EXPECT_TRUE(capture.contains(aside[0])) << "the log says where the file went";
        EXPECT_TRUE(readBytes(aside[0]) == c.bytes) << "the damaged file is kept as it was";

        // A second open shows that the replacement is itself accepted as a good store and keeps
        // its values.
        store()->setIntegerForKey("coins", 77);
        reopen();
        EXPECT_EQ(store()->getIntegerForKey("coins", -1), 77);
        EXPECT_EQ(store()->getDatabasePath(), path);
        store()->close();
    }
}

TEST_F(UserDefaultTest, twoDamagedFilesInOneSecondAreBothKept) {
    const std::string path = folder.file("settings.db");
    for (int round = 0; round < 2; ++round) {
        {
            // In the second round this overwrites the fresh store that the first round left at the
            // same path.
            std::ofstream out(path, std::ios::binary);
            out << "garbage number " << round << std::string(600, '#');
        }
        fw::LogCapture capture;
        // The read makes the store open the garbage and set it aside. Both rounds normally fall
        // within one second, so the copies' names cannot rest on a time in seconds alone.
        EXPECT_EQ(store()->getIntegerForKey("x", -5), -5);
        store()->close();
    }
    EXPECT_EQ(filesStartingWith(folder.path(), "settings.db.damaged-").size(), 2u);
}

TEST_F(UserDefaultTest, withoutAUsableFolderSettingsLiveInMemory) {
    std::string notAFolder = folder.write("plain-file", "x");
    // A folder cannot be created beneath a regular file, whatever the permissions.
    UserDefault::setDataDirectory(notAFolder + "/sub");
    fw::LogCapture capture;
    store()->setIntegerForKey("coins", 5);
    EXPECT_EQ(store()->getIntegerForKey("coins"), 5);
    EXPECT_EQ(store()->getDatabasePath(), ":memory:");
    EXPECT_TRUE(capture.contains("kept in memory")) << capture.text();
    // Nothing is on disk to flush to, and the call must still return normally.
    store()->flush();
}

TEST_F(UserDefaultTest, changingTheFolderInsideATransactionIsRefused) {
    test::TempFolder other;
    {
        UserDefault::Transaction transaction;
        store()->setIntegerForKey("coins", 9);
        fw::LogCapture capture;
        UserDefault::setDataDirectory(other.path());
        store()->close();
        // One line comes from the refused folder change and one from the refused close.
        EXPECT_EQ(capture.count(), 2) << capture.text();
    }
    // The transaction has committed by now, and to the original folder, so neither refused call
    // disturbed it.
    EXPECT_EQ(store()->getDatabasePath(), folder.file("settings.db"));
    EXPECT_EQ(store()->getIntegerForKey("coins"), 9);
}
