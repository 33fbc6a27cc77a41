// Kills the game while the versus screen plays a climb and checks what the next start finds.
#include <set>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "VersusTestSupport.h"
#include "store/UserDefault.h"

namespace {

using versustest::VersusTest;
using VersusClimbCrashTest = VersusTest;

constexpr int kClassic = 2;
constexpr float kScoreEffectSec = 2.2f;
constexpr float kKnockOutSec = 1.3f;

// The list of `mode` as stored: one whole record per place, each player at one place only, and
// the local player's place (0 when no list is stored yet) and score.
int storedLocalPlace(int mode, long long& localPoints, std::string& problem) {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    bool anyPlace = false;
    for (int place = 1; place <= 9; ++place) anyPlace |= store->isKeyPresent(Players::keyFor(mode, place, 4).c_str());
    if (!anyPlace) return 0;  // killed before the list was first stored
    std::set<std::string> names;
    int localPlace = 0;
    for (int place = 1; place <= 9; ++place) {
        const std::string name = store->getStringForKey(Players::keyFor(mode, place, 4).c_str(), "");
        const std::string id = store->getStringForKey(Players::keyFor(mode, place, 5).c_str(), "");
        const long long points = store->getIntegerForKey(Players::keyFor(mode, place, 3).c_str(), -1);
        if (name.empty() || points < 0) problem += "place " + std::to_string(place) + " is not whole; ";
        if (!names.insert(name).second) problem += name + " holds two places; ";
        if (id == Players::kLocalPlayerMark) {
            if (localPlace != 0) problem += "the local player holds two places; ";
            localPlace = place;
            localPoints = points;
        }
    }
    return localPlace;
}

}  // namespace

// The child climbs three places, one touch of the tip at a time, reporting each place it has
// reached; the parent kills it at a different moment each round. Each climb step rewrites two
// places, so a kill between its writes would leave one player twice or a place half written.
TEST_F(VersusClimbCrashTest, killedDuringTheClimbTheRestartFindsTheListAsLastStored) {
    // From the first touch of the tip to after the third step (the whole climb takes a few ms).
    const int delaysUs[] = {0, 100, 200, 300, 450, 600, 800, 1000, 1250, 1500, 1800, 2200, 2700, 3300, 4000, 6000};
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round > 0) {
            TearDown();  // a fresh store and screen for every round
            SetUp();
        }
        fw::UserDefault::getInstance()->close();  // no connection may cross a fork
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            StartGame* versus = openVersus(kClassic, 200000, 5);
            if (!versus) _exit(3);
            step(kScoreEffectSec);
            int ready = 0;  // the new best is on the list and tip 3 waits for its touch
            if (write(fds[1], &ready, sizeof ready) != sizeof ready) _exit(4);
            for (int knockOut = 0; knockOut < 3; ++knockOut) {
                tap(fw::Vec2(320.0f, 480.0f));
                step(kKnockOutSec);
                int place = players->getLocalPRankInLocal();
                if (write(fds[1], &place, sizeof place) != sizeof place) _exit(4);
            }
            // Stay up, as the screen would, until killed.
            for (;;) pause();
        }
        close(fds[1]);
        int ready = -1;
        ASSERT_EQ(read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready)) << "the screen never opened";
        usleep(delaysUs[round]);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        int lastReported = 9, place = 0;
        while (read(fds[0], &place, sizeof place) == sizeof place) lastReported = place;
        close(fds[0]);

        std::string problem;
        long long localPoints = -1;
        const int found = storedLocalPlace(kClassic, localPoints, problem);
        EXPECT_TRUE(problem.empty()) << problem;
        if (lastReported < 9) {
            // What was reported is stored; the step under way when the kill came is there whole or
            // not at all.
            EXPECT_TRUE(found == lastReported || found == lastReported - 1)
                << "stored place " << found << ", last reported " << lastReported;
            EXPECT_EQ(localPoints, 200000) << "the climbing player lost the new best";
        } else {
            // Killed before the first step was reported: the local player is still at the bottom
            // (with or without the new best), or one whole step up with it.
            EXPECT_TRUE(found == 9 || found == 8) << "stored place " << found;
            if (found == 8) {
                EXPECT_EQ(localPoints, 200000);
            }
        }
    }
}
