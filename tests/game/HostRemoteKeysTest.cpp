/*
 * Checks how the remote's keys 1 to 15 become keypad codes. Once installRemoteKeyTranslation has
 * run, dispatchRemoteKey delivers one code on press and another on release to the registered
 * delegates. A recording delegate collects them, and keypadCodeForRemoteKey must give the same
 * mapping directly.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "HostRemoteKeys.h"
#include "RemoteKeyCodes.h"
#include "core/Log.h"
#include "input/KeypadDispatcher.h"

namespace {

// Records every key-down and key-up code as (code, pressed).
struct RecordingKeys : fw::KeypadDelegate {
    void onKeyDown(int code) override { seen.emplace_back(code, true); }
    void onKeyUp(int code) override { seen.emplace_back(code, false); }
    std::vector<std::pair<int, bool>> seen;
};

}  // namespace

TEST(HostRemoteKeysTest, everyRemoteKeyArrivesAsItsKeypadCodeWhenPressedAndReleased) {
    struct Case {
        int key, pressed, released;
    };
    // Some releases share a code: keys 8 and 9 both release as 29, and 10 and 11 as 30, so the
    // release code alone does not tell which key went up.
    const Case cases[] = {{1, 5, 9},    {2, 7, 11},   {3, 6, 10},   {4, 8, 12},   {5, 3, 4},
                          {6, 13, 14},  {7, 15, 16},  {8, 23, 29},  {9, 24, 29},  {10, 25, 30},
                          {11, 26, 30}, {12, 17, 21}, {13, 18, 21}, {14, 19, 22}, {15, 20, 22}};
    installRemoteKeyTranslation();
    installRemoteKeyTranslation();  // twice: still one code per key
    RecordingKeys keys;
    fw::KeypadDispatcher* dispatcher = fw::KeypadDispatcher::getInstance();
    dispatcher->addDelegate(&keys);
    for (const Case& c : cases) {
        keys.seen.clear();
        dispatcher->dispatchRemoteKey(c.key, true);
        dispatcher->dispatchRemoteKey(c.key, false);
        EXPECT_EQ(keys.seen, (std::vector<std::pair<int, bool>>{{c.pressed, true}, {c.released, false}}))
            << "key " << c.key;
        EXPECT_EQ(keypadCodeForRemoteKey(c.key, true), c.pressed);
        EXPECT_EQ(keypadCodeForRemoteKey(c.key, false), c.released);
    }
    // Keys 1-5 drive the cursor; the rest reach only the screens' handlers.
    for (const Case& c : cases) {
        // Keys 1 to 5 press as 5, 7, 6, 8 and 3, so these codes must count as cursor codes, while
        // the other keys' codes, from 13 up, must not.
        EXPECT_EQ(RemoteKeyCode::drivesCursor(c.pressed), c.key <= 5) << "key " << c.key;
    }
    // The dispatcher was given the address of a local object, so it has to be taken out before the
    // function returns.
    dispatcher->removeDelegate(&keys);
}

TEST(HostRemoteKeysTest, keysOutsideTheRemotesRangeAreLoggedAndIgnored) {
    installRemoteKeyTranslation();
    RecordingKeys keys;
    fw::KeypadDispatcher* dispatcher = fw::KeypadDispatcher::getInstance();
    dispatcher->addDelegate(&keys);
    fw::LogCapture capture;
    // 0 and 16 lie just outside the valid range. They translate to code 0, and no delegate is
    // called.
    for (int key : {0, -1, 16, 1000}) {
        dispatcher->dispatchRemoteKey(key, true);
        dispatcher->dispatchRemoteKey(key, false);
        EXPECT_EQ(keypadCodeForRemoteKey(key, true), 0);
    }
    EXPECT_TRUE(keys.seen.empty());
    EXPECT_TRUE(capture.contains("key 16 pressed is not a remote key")) << capture.text();
    dispatcher->removeDelegate(&keys);
}
