// Kills a writing process at random moments and checks what the next start finds in the store.
#include "store/UserDefault.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/Log.h"

using fw::UserDefault;

namespace {

const std::string kTextKey("text\0key", 8);

std::string textFor(int64_t n) { return std::string("value\0", 6) + std::to_string(n); }
std::string placeKey(int place) { return "leader" + std::to_string(place) + "p1m1"; }

// The child's whole life: continue the counter from what is stored and, per step, set the counter
// alone (then report it), two single keys, a list place of six keys as one transaction, and a coin
// balance with its flag as another. Never returns.
[[noreturn]] void writeForever(const std::string& folder, int reportFd) {
    UserDefault::setDataDirectory(folder);
    UserDefault* store = UserDefault::getInstance();
    int64_t n = store->getIntegerForKey("counter", 0);
    for (;;) {
        ++n;
        store->setIntegerForKey("counter", n);
        if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(3);
        store->setDoubleForKey("half", static_cast<double>(n) * 0.5);
        store->setStringForKey(kTextKey, textFor(n));
        {
            UserDefault::Transaction place;
            for (int p = 1; p <= 6; ++p) store->setIntegerForKey(placeKey(p), n);
        }
        {
            UserDefault::Transaction coins;
            store->setIntegerForKey("coins", n * 10);
            store->setBoolForKey("paid", n % 2 == 1);
        }
        if (n % 16 == 0) store->flush();
    }
}

// Reads whole reports until `deadline` (or the first one, with `untilFirst`); the first one of the
// round lands in `first` (when `any` was false), the last in `last`.
void collectReports(int fd, std::chrono::steady_clock::time_point deadline, int64_t& first, int64_t& last,
                    bool& any, bool untilFirst = false) {
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        int waitMs = deadline > now
                         ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count())
                         : 0;
        pollfd entry{fd, POLLIN, 0};
        int ready = ::poll(&entry, 1, waitMs);
        if (ready <= 0) return;
        int64_t report[64];
        ssize_t got = ::read(fd, report, sizeof report);
        if (got <= 0) return;
        // Reports are 8 bytes and written atomically, so reads end on report boundaries.
        ASSERT_EQ(got % static_cast<ssize_t>(sizeof(int64_t)), 0);
        if (!any) first = report[0];
        last = report[got / static_cast<ssize_t>(sizeof(int64_t)) - 1];
        any = true;
        if (untilFirst) return;
    }
}

// Which step the stored values came from: none beyond the counter's, none before `completeStep`
// (a step the child is known to have finished), and each key no further along than the ones the
// child sets before it.
void expectConsistent(int64_t counter, int64_t completeStep) {
    UserDefault* store = UserDefault::getInstance();
    auto stepOf = [&](bool present, int64_t step) { return present ? step : 0; };

    double half = store->getDoubleForKey("half", -1.0);
    int64_t halfStep = half < 0 ? 0 : static_cast<int64_t>(half * 2.0);
    EXPECT_EQ(half < 0 ? -1.0 : static_cast<double>(halfStep) * 0.5, half) << "half holds a step's value";

    std::string text = store->getStringForKey(kTextKey, "");
    int64_t textStep = 0;
    if (!text.empty()) {
        ASSERT_EQ(text.compare(0, 6, std::string("value\0", 6)), 0) << "text is not garbage";
        textStep = std::stoll(text.substr(6));
        EXPECT_EQ(text, textFor(textStep));
    }

    int64_t placeStep = store->getIntegerForKey(placeKey(1), 0);
    for (int p = 2; p <= 6; ++p) {
        EXPECT_EQ(store->getIntegerForKey(placeKey(p), 0), placeStep) << "a list place is written as one";
    }
    int64_t coins = store->getIntegerForKey("coins", 0);
    int64_t coinStep = stepOf(store->isKeyPresent("coins"), coins / 10);
    EXPECT_EQ(coins % 10, 0);
    if (coinStep > 0) {
        EXPECT_EQ(store->getBoolForKey("paid", false), coinStep % 2 == 1) << "coins and flag as one";
    }
    EXPECT_EQ(store->isKeyPresent("coins"), store->isKeyPresent("paid"));

    for (int64_t step : {halfStep, textStep, placeStep, coinStep}) {
        EXPECT_TRUE(step >= completeStep && step <= counter)
            << "step " << step << " with counter " << counter << ", step " << completeStep << " known complete";
    }
    EXPECT_GE(halfStep, textStep);
    EXPECT_GE(textStep, placeStep);
    EXPECT_GE(placeStep, coinStep);
}

std::vector<std::string> filesStartingWithDamaged(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("settings.db.damaged-", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class UserDefaultCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::setDataDirectory(folder.path());
        // No connection may cross a fork.
        UserDefault::getInstance()->close();
    }
    void TearDown() override {
        UserDefault::setDataDirectory(unused.path());
        UserDefault::getInstance()->close();
    }
    test::TempFolder folder;
    test::TempFolder unused;
};

}  // namespace

TEST_F(UserDefaultCrashTest, killedWriterNeverLosesACommittedValue) {
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 25000);
    int64_t known = 0;         // the counter the last check found
    int64_t completeStep = 0;  // the last step the child is known to have finished
    int killsAfterProgress = 0;

    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            ::close(fds[0]);
            writeForever(folder.path(), fds[1]);
        }
        ::close(fds[1]);
        // Some rounds kill at once, during start-up; most while writing.
        int delay = round % 10 == 0 ? 0 : delayUs(random);
        int64_t first = 0, last = known;
        bool any = false;
        // A busy machine can take longer than any fixed delay to open the store and commit once, so
        // the rounds meant to land mid-write first wait for the writer's first report.
        if (delay > 0) {
            collectReports(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(10), first, last, any,
                           /*untilFirst=*/true);
        }
        collectReports(fds[0], std::chrono::steady_clock::now() + std::chrono::microseconds(delay), first, last, any);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        collectReports(fds[0], std::chrono::steady_clock::now(), first, last, any);
        ::close(fds[0]);
        if (any) ++killsAfterProgress;

        int64_t counter = UserDefault::getInstance()->getIntegerForKey("counter", 0);
        EXPECT_TRUE(counter == last || counter == last + 1)
            << "stored " << counter << ", last reported " << last;
        EXPECT_EQ(UserDefault::getInstance()->getDatabasePath(), folder.file("settings.db"));
        // A report of step n after an earlier report in the same run means step n - 1 was finished
        // (the first step of a run follows whatever the last run left half done).
        if (any && last > first && last - 1 > completeStep) completeStep = last - 1;
        expectConsistent(counter, completeStep);
        UserDefault::getInstance()->close();
        known = counter;
    }
    EXPECT_GT(killsAfterProgress, 30) << "most kills should land while the writer is busy";
    EXPECT_TRUE(filesStartingWithDamaged(folder.path()).empty());
}

TEST_F(UserDefaultCrashTest, transactionKilledMidwayLeavesNoneOfItsKeys) {
    {
        UserDefault* store = UserDefault::getInstance();
        store->setIntegerForKey("coins", 100);
        store->close();
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        UserDefault::setDataDirectory(folder.path());
        UserDefault* store = UserDefault::getInstance();
        UserDefault::Transaction transaction;
        store->setIntegerForKey("coins", 999);
        // Enough data that the cache spills uncommitted pages into the journal before the kill.
        for (int i = 0; i < 4000; ++i) store->setStringForKey("bulk" + std::to_string(i), std::string(1000, 'b'));
        store->setBoolForKey("paid", true);
        int64_t ready = 1;
        if (::write(fds[1], &ready, sizeof ready) != sizeof ready) ::_exit(3);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    int64_t first = 0, last = 0;
    bool any = false;
    collectReports(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(20), first, last, any, true);
    ASSERT_TRUE(any) << "the writer never reached the middle of its transaction";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fds[0]);
    EXPECT_TRUE(std::filesystem::exists(folder.file("settings.db-wal")));

    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("coins"), 100);
    EXPECT_FALSE(store->isKeyPresent("paid"));
    EXPECT_FALSE(store->isKeyPresent("bulk0"));
    EXPECT_FALSE(store->isKeyPresent("bulk3999"));
    EXPECT_TRUE(filesStartingWithDamaged(folder.path()).empty());
}

// The very first start, killed at any moment while it makes the store: the next start finds either
// no store or a whole one, never a file it must call damaged. The kills spread over the time a
// first start takes to open its store, measured here first.
TEST_F(UserDefaultCrashTest, aFirstStartKilledWhileMakingTheStoreLeavesNothingDamaged) {
    auto firstStart = [](const std::string& where, int reportFd) {
        UserDefault::setDataDirectory(where);
        UserDefault::getInstance()->getIntegerForKey("coins", 0);
        int64_t opened = 1;
        if (::write(reportFd, &opened, sizeof opened) != sizeof opened) ::_exit(3);
        for (;;) ::pause();
    };
    auto start = [&](const std::string& where, int& readFd) {
        int fds[2];
        if (::pipe(fds) != 0) return pid_t(-1);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            firstStart(where, fds[1]);
        }
        ::close(fds[1]);
        readFd = fds[0];
        return child;
    };
    auto stop = [](pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
    };

    int fd = -1;
    auto before = std::chrono::steady_clock::now();
    pid_t child = start(folder.file("calibration"), fd);
    ASSERT_GT(child, 0) << std::strerror(errno);
    int64_t first = 0, last = 0;
    bool any = false;
    collectReports(fd, before + std::chrono::seconds(10), first, last, any, /*untilFirst=*/true);
    const auto openUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
    ::close(fd);
    ASSERT_TRUE(stop(child));
    ASSERT_TRUE(any) << "a first start never opened its store";

    std::mt19937 random(20261226);
    std::uniform_int_distribution<int64_t> delayUs(0, openUs.count() * 3 / 2);
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", a first start takes " << openUs.count() << " us");
        const std::string where = folder.file("round" + std::to_string(round));
        child = start(where, fd);
        ASSERT_GT(child, 0) << std::strerror(errno);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ASSERT_TRUE(stop(child));
        ::close(fd);

        UserDefault::setDataDirectory(where);
        fw::LogCapture capture;
        UserDefault::getInstance()->setIntegerForKey("coins", 3);
        EXPECT_EQ(UserDefault::getInstance()->getDatabasePath(), where + "/settings.db");
        UserDefault::getInstance()->close();
        EXPECT_FALSE(capture.contains("damaged")) << capture.text();
        if (std::filesystem::is_directory(where)) {
            EXPECT_TRUE(filesStartingWithDamaged(where).empty());
        }
    }
}

// A full disk: the file cannot grow (a size limit on this process stands in for the disk). Sets that
// do not fit fail with a log line and change nothing; everything committed before stays, reads go on,
// and the file is not taken for damaged when the room comes back.
TEST(UserDefaultFullDiskTest, setsThatDoNotFitFailAloneAndTheStoreIsWholeAfterwards) {
    test::TempFolder folder;
    UserDefault::setDataDirectory(folder.path());
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("coins", 1234);
    for (int i = 0; i < 20; ++i) store->setStringForKey("list" + std::to_string(i), std::string(100, 'a' + i % 26));
    store->close();

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing
        rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        fw::LogCapture capture;
        int stored = 0;
        while (stored < 1000 && !capture.contains("cannot store")) {
            store->setStringForKey("big" + std::to_string(stored), std::string(16 * 1024, 'b'));
            if (!capture.contains("cannot store")) ++stored;
        }
        int answer[3] = {stored, static_cast<int>(store->getIntegerForKey("coins", -1)),
                         capture.contains("damaged") ? 1 : 0};
        store->setIntegerForKey("coins", 99);  // does not fit either, or fits: never half-written
        answer[1] = answer[1] == 1234 ? 1 : 0;
        if (::write(report[1], answer, sizeof answer) != sizeof answer) ::_exit(3);
        ::_exit(0);  // as a killed app would: no clean close
    }
    ::close(report[1]);
    int answer[3] = {0, 0, 0};
    ASSERT_EQ(::read(report[0], answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_LT(answer[0], 1000) << "the limit was reached";
    EXPECT_GT(answer[0], 0);
    EXPECT_EQ(answer[1], 1) << "reads went on while the disk was full";
    EXPECT_EQ(answer[2], 0) << "a full disk is not damage";

    fw::LogCapture capture;
    const int64_t coins = store->getIntegerForKey("coins", -1);
    EXPECT_TRUE(coins == 1234 || coins == 99) << coins;
    EXPECT_FALSE(capture.contains("damaged")) << capture.text();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(store->getStringForKey("list" + std::to_string(i)), std::string(100, 'a' + i % 26));
    }
    for (int i = 0; i < answer[0]; ++i) {
        EXPECT_EQ(store->getStringForKey("big" + std::to_string(i)).size(), 16u * 1024u) << i;
    }
    EXPECT_FALSE(store->isKeyPresent("big" + std::to_string(answer[0]))) << "the set that failed left nothing";
    store->setIntegerForKey("coins", 5);
    store->close();
    EXPECT_EQ(store->getIntegerForKey("coins", -1), 5);
    store->close();
}
