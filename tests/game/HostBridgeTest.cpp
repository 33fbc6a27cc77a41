/*
 * Checks the game's calls to its Java host when the process has no Java VM, and the text tag built
 * for a score. Without a VM, queries must come back with a neutral value and commands must return
 * without effect.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameCenterHelper.h"
#include "InvokingJava.h"
#include "core/Log.h"
#include "platform/JniHelper.h"

// Without a Java VM every host call is unavailable and answers 0, false or the empty text.
TEST(HostBridgeTest, withoutHostEveryCallReturnsItsUnavailableValue) {
    // Guards the premise: with a VM registered, the answers below would depend on the host.
    ASSERT_EQ(fw::JniHelper::getJavaVM(), nullptr);
    fw::LogCapture capture;
    EXPECT_EQ(fw::JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(
        fw::JniHelper::findStaticMethod("com/fernwick/Helper/gamecenter/NativeUtils", "isSignedIn", "()Z"));
    EXPECT_EQ(InvokingJava::getRetrieveDataState(), 0);
    EXPECT_FALSE(InvokingJava::getUserAuthenticated());
    EXPECT_EQ(InvokingJava::getLocalPlayerID(), "");
    EXPECT_EQ(InvokingJava::getVersionName(), "");
    EXPECT_FALSE(GameCenterHelper::getAchievementForIdentifier("any"));
    EXPECT_EQ(invokingJavaStaticIntMethod("com/ripples/util/GetJavaInfo", "anything"), 0);
    // Calls without a result simply do nothing.
    InvokingJava::retrieveScoresForMode(2);
    InvokingJava::setRetrieveDataState(1);
    InvokingJava::reportScore(1000, 12, 7, 2);
    InvokingJava::showLeaderboard(1);
    InvokingJava::openUrl("https://example.org");
    InvokingJava::startMoreGames(0);
    GameCenterHelper::reportAchievement("id", 100.0);
    // The environment passed here is null, so the conversions have to test it before making a JNI
    // call.
    EXPECT_EQ(InvokingJava::JStringToCppString(nullptr, nullptr), "");
    EXPECT_EQ(InvokingJava::CStringToJString(nullptr, "x"), nullptr);
    EXPECT_FALSE(fw::JniHelper::clearException(nullptr, "nothing"));
    // The missing VM is reported once, not once per call.
    EXPECT_LE(capture.count(), 1) << capture.text();
}

TEST(HostBridgeTest, scoreTagCarriesLevelAndPhoto) {
    struct Case {
        int level;
        int photo;
        const char* tag;
    };
    // The tag equals level * 100 + photo written in decimal: 12 and 7 give 1207, and level 0 with
    // photo 1 gives "1" without leading zeros. The last row gives 214748364710, which does not fit
    // in 32 bits.
    const Case cases[] = {{12, 7, "1207"}, {1, 10, "110"}, {0, 1, "1"}, {2147483647, 10, "214748364710"}};
    for (const Case& c : cases) EXPECT_EQ(InvokingJava::scoreTag(c.level, c.photo), c.tag);
}
