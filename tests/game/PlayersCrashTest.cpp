// Kills a process that keeps climbing, merging and rebuilding the list at random moments, and checks
// that every stored place holds one whole record and no player holds two places.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "PlayersFixture.h"

namespace {

struct Known {
    long long scores;  // −1: any score of the local player's climbs
    int level;
    const char* id;
};

// Every record the writer can store in mode 2, by alias.
const std::map<std::string, Known> kKnown = {
    {"Captain Murk", {1455000, 10, ""}}, {"Deep Echo", {990000, 9, ""}},   {"Old Harbour", {805000, 8, ""}},
    {"Kelp Knight", {350000, 7, ""}},    {"Tide Runner", {285500, 6, ""}}, {"Sea Lantern", {185000, 5, ""}},
    {"Blue Gill", {76000, 4, ""}},       {"Sandy Bell", {40000, 2, ""}},   {"You", {-1, 0, "localplayerid"}},
    {"B1", {3000000, 12, "b1"}},         {"B2", {2999000, 12, "b2"}},      {"B3", {2998000, 12, "b3"}},
    {"B4", {2997000, 12, "b4"}},
};

// The writer's whole life: load (rebuilding a broken list), climb to the top, merge a leaderboard,
// then break one place so that the next load rebuilds the list; one byte to `reportFd` after each
// round. Never returns.
[[noreturn]] void playForever(const std::string& dataFolder, int reportFd) {
    fw::UserDefault::setDataDirectory(dataFolder);
    Score::sharedScore()->setModeType(2);
    Players* players = Players::sharedPlayers();
    std::string board;
    for (int i = 1; i <= 4; ++i) {
        _Player p;
        p.alias = "B" + std::to_string(i);
        p.playerID = "b" + std::to_string(i);
        p.scores = 3001000 - i * 1000;
        p.level = 12;
        p.photo = i;
        p.title = "T";
        board += PlayerToString(p);
    }
    board += "2";
    for (long long round = 1;; ++round) {
        players->loadLocalData();
        players->setNewHighscore(2000000 + round);
        players->setNewLevel(5);
        players->updateLocalplayerData();
        players->localplayerRankCheck();
        players->updateLocalPlayers(board);
        fw::UserDefault::getInstance()->setStringForKey(Players::keyFor(2, 5, 6), "");
        const char done = 1;
        if (::write(reportFd, &done, 1) != 1) ::_exit(3);
    }
}

// Waits up to `timeoutMs` for a report; true when one came.
bool waitForReport(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0) return false;
    char buffer[256];
    return ::read(fd, buffer, sizeof buffer) > 0;
}

using PlayersCrashTest = PlayersFixture;

}  // namespace

TEST_F(PlayersCrashTest, killedWriterLeavesWholeRecordsEachAtOnePlace) {
    const std::string dataFolder = (folder_ / "data").string();
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
        // No store connection may cross the fork.
        fw::UserDefault::getInstance()->close();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            playForever(dataFolder, fds[1]);
        }
        ::close(fds[1]);
        if (round == 0) {
            // The first list must exist before the kills start, however loaded the machine is;
            // from then on every kill finds a list to check.
            ASSERT_TRUE(waitForReport(fds[0], 20000)) << "the writer never finished a round";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ::close(fds[0]);

        std::set<std::string> seen;
        for (int place = 1; place <= 9; ++place) {
            SCOPED_TRACE(testing::Message() << "place " << place);
            const int64_t photo = storedInt(2, place, 1);
            const int64_t level = storedInt(2, place, 2);
            const int64_t scores = storedInt(2, place, 3);
            const std::string alias = storedText(2, place, 4);
            const std::string id = storedText(2, place, 5);
            const std::string title = storedText(2, place, 6);
            if (title.empty()) {
                // The writer's own break before a rebuild: only ever place 5.
                EXPECT_EQ(place, 5);
            }
            auto known = kKnown.find(alias);
            ASSERT_NE(known, kKnown.end()) << "unknown alias \"" << alias << "\"";
            EXPECT_TRUE(seen.insert(alias).second) << alias << " holds two places";
            EXPECT_EQ(id, known->second.id) << alias;
            EXPECT_GE(photo, 1);
            EXPECT_LE(photo, 10);
            if (known->second.scores >= 0) {
                EXPECT_EQ(scores, known->second.scores) << alias;
                EXPECT_EQ(level, known->second.level) << alias;
            } else {
                // The local player: a new list's 0 at level 1, or a climb's score at level 5.
                EXPECT_TRUE((scores == 0 && level == 1) || (scores > 2000000 && level == 5))
                    << "score " << scores << " level " << level;
            }
        }
        EXPECT_EQ(seen.size(), 9u) << "every place holds a player";
    }
}
