// The player's coins and local lists survive the game being killed at the worst moments. The game
// runs as a child process (the real launcher, headless, the bot playing). At the chosen moment the
// child is frozen (SIGSTOP), what the store holds committed is read through a second connection,
// and the child is killed with SIGKILL. A fresh process then opens the store the way the game does
// at start and must find exactly what was committed: never older, never damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Players.h"
#include "Score.h"
#include "store/UserDefault.h"

namespace {

using Snapshot = std::map<std::string, std::string>;

// The keys of the player's data: the coin balance and every field of the local lists of every mode.
std::vector<std::string> playerKeys() {
    std::vector<std::string> keys = {Score::COINS_KEY};
    for (int mode = 0; mode < 5; ++mode) {
        for (int place = 1; place <= 9; ++place) {
            for (int field = 1; field <= 5; ++field) keys.push_back(Players::keyFor(mode, place, field));
        }
    }
    return keys;
}

// What the store holds committed, read with plain SQL through a connection of our own (the game's
// own connection is frozen, perhaps inside a transaction; its uncommitted work must not show).
bool committedRows(const std::string& database, Snapshot& out, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* select = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT CAST(key AS TEXT), CAST(value AS TEXT) FROM settings", -1, &select,
                                 nullptr) == SQLITE_OK;
    const std::vector<std::string> keys = playerKeys();
    int code = SQLITE_DONE;
    while (ok && (code = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        if (key && std::find(keys.begin(), keys.end(), key) != keys.end()) out[key] = value ? value : "";
    }
    if (!ok || code != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        ok = false;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return ok;
}

// What a restarted game finds: a fresh process opens the store through UserDefault and reads every
// player key that is present.
Snapshot whatARestartFinds(const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        fw::UserDefault::setDataDirectory(folder);
        fw::UserDefault* store = fw::UserDefault::getInstance();
        std::string text;
        for (const std::string& key : playerKeys()) {
            if (!store->isKeyPresent(key)) continue;
            // Integers and strings both read back as text through the string getter's SQL cast
            // would hide a type change; read each by the type the game uses.
            const bool isText = key.size() > 1 && (key.back() == '4' || key.back() == '5') && key.rfind("leader", 0) == 0;
            text += key + "=" + (isText ? store->getStringForKey(key) : std::to_string(store->getIntegerForKey(key))) + "\n";
        }
        size_t written = 0;
        while (written < text.size()) {
            ssize_t n = write(fds[1], text.data() + written, text.size() - written);
            if (n <= 0) break;
            written += size_t(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Snapshot found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos) found[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return found;
}

struct Child {
    pid_t pid = -1;
    int output = -1;  // the child's standard error, where the game logs
};

Child startGame(const std::string& folder, int mode, int seed, const std::string& script = "") {
    int fds[2];
    Child c;
    if (pipe(fds) != 0) return c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(fds[1], 2);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        close(fds[0]);
        const std::string modeText = std::to_string(mode), seedText = std::to_string(seed);
        std::vector<const char*> args = {TIDEPOOL_LAUNCHER, "--headless", "--autoplay", "--start", "game",
                                         "--mode", modeText.c_str(), "--seed", seedText.c_str(),
                                         "--data-dir", folder.c_str(), "--frames", "100000"};
        if (!script.empty()) {
            args.push_back("--script");
            args.push_back(script.c_str());
        }
        args.push_back(nullptr);
        execv(TIDEPOOL_LAUNCHER, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(fds[1]);
    c.output = fds[0];
    return c;
}

// Reads the child's log until a line holds `marker` (true) or the child's output ends (false).
bool waitForLine(const Child& c, const std::string& marker, std::string& seen) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(c.output, buffer, sizeof buffer)) > 0) {
        seen.append(buffer, size_t(n));
        if (seen.find(marker) != std::string::npos) return true;
    }
    return false;
}

// A fresh settings folder holding a player who has played before: a coin balance and a local list.
std::string freshFolder(const std::string& name) {
    std::string folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/CrashSafetyTest-" + name + "-" +
                         std::to_string(getpid());
    EXPECT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    pid_t child = fork();
    if (child == 0) {
        fw::UserDefault::setDataDirectory(folder);
        fw::UserDefault* store = fw::UserDefault::getInstance();
        store->setIntegerForKey(Score::COINS_KEY, 4321);
        for (int mode = 0; mode < 5; ++mode) {
            store->setIntegerForKey(Players::keyFor(mode, 1, 3), 1500);
            store->setStringForKey(Players::keyFor(mode, 1, 4), "Earlier");
        }
        store->flush();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return folder;
}

// Keeps reading the child's log so it never blocks on a full pipe (which would pick the moment of
// the kill for us); ends when the child dies.
std::thread drain(const Child& c) {
    const int fd = c.output;
    return std::thread([fd] {
        char buffer[4096];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
    });
}

// Freezes the child, reads what is committed, kills it; then the restart must find the same.
void killAndCompare(Child& c, const std::string& folder, std::thread& reader) {
    ASSERT_EQ(kill(c.pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(c.pid, &status, WUNTRACED), c.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the game ended before it could be stopped";
    kill(c.pid, SIGKILL);
    waitpid(c.pid, &status, 0);
    // Read once the writer is gone: stopped between a commit reaching the journal and the journal's
    // shared index being updated, a reader beside it would not see that commit yet, while a restart
    // (the only connection left) recovers it from the journal.
    Snapshot committed;
    std::string error;
    ASSERT_TRUE(committedRows(folder + "/settings.db", committed, error)) << error;
    reader.join();
    close(c.output);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(committed.count(Score::COINS_KEY), 1u) << "the coins stored before the game are gone";
    const Snapshot found = whatARestartFinds(folder);
    EXPECT_EQ(found, committed);
}

}  // namespace

// Killed while the bot is in the middle of a game, at a different moment each round. Headless, with
// no picture decoded, a whole game takes some 50 ms: the moments lie inside it.
TEST(CrashSafetyTest, killedMidGameTheRestartFindsCoinsAndListsAsLastStored) {
    const struct {
        int mode;
        int delayMs;
    } rounds[] = {{0, 4}, {2, 12}, {3, 25}, {4, 8}, {1, 18}};
    for (const auto& r : rounds) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + ", " + std::to_string(r.delayMs) + " ms in");
        const std::string folder = freshFolder("midgame" + std::to_string(r.mode));
        Child c = startGame(folder, r.mode, 11 + r.mode);
        ASSERT_GT(c.pid, 0);
        std::string seen;
        ASSERT_TRUE(waitForLine(c, "autoplay: the bot plays", seen)) << seen;
        std::thread reader = drain(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        killAndCompare(c, folder, reader);
    }
}

// Killed while the game-over panel counts its rows and stores the new best and the coins.
TEST(CrashSafetyTest, killedWhileTheGameOverPanelCountsTheRestartFindsWhatWasStored) {
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const std::string folder = freshFolder("gameover" + std::to_string(mode));
        Child c = startGame(folder, mode, 21 + mode);
        ASSERT_GT(c.pid, 0);
        std::string seen;
        ASSERT_TRUE(waitForLine(c, "autoplay: game over", seen)) << seen.substr(seen.size() > 2000 ? seen.size() - 2000 : 0);
        // A few milliseconds later the panel is part-way through its count (it runs for seconds of
        // game time, a few hundred frames headless).
        std::thread reader = drain(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + 2 * mode));
        killAndCompare(c, folder, reader);
    }
}

// Killed right after a purchase: a tap on the hint button (a tool bought with coins) while the bot
// plays; the game is frozen as soon as the lower balance is committed.
TEST(CrashSafetyTest, killedRightAfterAPurchaseTheRestartFindsTheBalanceAfterIt) {
    // The hint button sits at design point (480, 124); the 540 x 960 window shows the 640-point-wide
    // canvas cropped by 50 points a side, so it is window pixel (430, 836).
    const std::string folder = freshFolder("purchase");
    const std::string script = folder + "/buy.script";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("at 600 down 430 836\nat 602 up 430 836\n", f);
        std::fclose(f);
    }
    Child c = startGame(folder, 2, 3, script);
    ASSERT_GT(c.pid, 0);
    std::thread reader = drain(c);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool bought = false;
    while (!bought && std::chrono::steady_clock::now() < giveUp) {
        Snapshot now;
        std::string error;
        if (committedRows(folder + "/settings.db", now, error) && now.count(Score::COINS_KEY)) {
            bought = std::stoll(now[Score::COINS_KEY]) < 4321;
        }
        if (!bought) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!bought) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
        reader.join();
        close(c.output);
        FAIL() << "no purchase was stored";
    }
    killAndCompare(c, folder, reader);
}
