#include "GameCenterHelper.h"
#include "InvokingJava.h"
#include "core/Log.h"
#include "platform/JniHelper.h"

#include <gtest/gtest.h>

#include <string>

// Without a Java VM every host call is unavailable and answers with its documented value.
TEST(HostBridgeTest, withoutHostEveryCallReturnsItsUnavailableValue) {
    ASSERT_EQ(fw::JniHelper::getJavaVM(), nullptr);
    fw::LogCapture capture;
    EXPECT_EQ(fw::JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(fw::JniHelper::findStaticMethod("com/fernwick/Helper/gamecenter/NativeUtils", "isSignedIn", "()Z"));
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
    const Case cases[] = {{12, 7, "1207"}, {1, 10, "110"}, {0, 1, "1"}, {2147483647, 10, "214748364710"}};
    for (const Case& c : cases) EXPECT_EQ(InvokingJava::scoreTag(c.level, c.photo), c.tag);
}

TEST(HostBridgeTest, textForJavaIsDecodedToUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"abc", u"abc"},
        {"", u""},
        {"\xC3\xA4", u"\u00E4"},                 // ä
        {"\xE6\xB5\xB7", u"\u6D77"},             // a CJK character
        {"\xF0\x9F\x90\xA0", u"\U0001F420"},     // outside 16 bits: a surrogate pair
        {"a\xFF" "b", u"a\uFFFD" "b"},           // a byte that never starts a character
        {"\xC3", u"\uFFFD"},                     // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xE6\xB5" "x", u"\uFFFD\uFFFDx"},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::JniHelper::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}
