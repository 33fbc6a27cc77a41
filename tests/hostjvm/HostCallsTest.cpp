/*
 * Checks calls from native code to static Java methods, and the values that come back, against a
 * Java VM in the test process. Most tests make a call and compare the text that javahost recorded
 * for it; others first put the host into a given state and check how native code reads it.
 * Draining returns the record and empties it, so the order of calls and drains within a test
 * matters. Failed lookups, Java exceptions and calls from a second thread are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "GameCenterHelper.h"
#include "InvokingJava.h"
#include "JavaHost.h"
#include "MultiAdsController.h"
#include "MultiAdsPlatformIndependent.h"
#include "core/Log.h"
#include "platform/JniHelper.h"

namespace {

class HostCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test makes JNI calls
        // without an environment.
        ASSERT_NE(javahost::env(), nullptr);
        javahost::drainCalls();
    }
};

}  // namespace

TEST_F(HostCallsTest, gameServiceCallsCarryTheirArguments) {
    InvokingJava::retrieveScoresForMode(3);
    InvokingJava::setRetrieveDataState(4);
    // The host gets these in another order: 2 comes first, then the score, then 12 and 7 joined as
    // 1207, which fits 12 * 100 + 7. The score is above the 32-bit range, so a narrowing anywhere
    // on the way would change the recorded number.
    InvokingJava::reportScore(5000000000LL, 12, 7, 2);
    InvokingJava::showLeaderboard(1);
    // Just the identifier shows up in the record; the 100.0 does not.
    GameCenterHelper::reportAchievement("ach_click_3", 100.0);
    InvokingJava::openUrl("https://example.org/review");
    InvokingJava::startMoreGames(9);
    EXPECT_EQ(javahost::drainCalls(),
              "getScoresFormGooglePlay 3\n"
              "setRetrieveDataState 4\n"
              "submitScore 2 5000000000 1207\n"
              "showLeaderboard 1\n"
              "unlockAchievement ach_click_3\n"
              "openUrl https://example.org/review\n"
              "startMoreGameActivity");
    EXPECT_EQ(InvokingJava::getRetrieveDataState(), 4);
    EXPECT_EQ(InvokingJava::getVersionName(), "3.1.4");
    EXPECT_TRUE(GameCenterHelper::getAchievementForIdentifier("unlocked_1"));
    EXPECT_FALSE(GameCenterHelper::getAchievementForIdentifier("locked_1"));
}

TEST_F(HostCallsTest, signInStateAndPlayerIdComeFromTheHostAsUtf8) {
    javahost::configureGameService(false, "");
    EXPECT_FALSE(InvokingJava::getUserAuthenticated());
    EXPECT_EQ(InvokingJava::getLocalPlayerID(), "");
    javahost::configureGameService(true, "g:123");
    EXPECT_TRUE(InvokingJava::getUserAuthenticated());
    EXPECT_EQ(InvokingJava::getLocalPlayerID(), "g:123");
    // Letters of any script, and characters beyond 16 bits, arrive as the same UTF-8 text.
    const char* const ids[] = {"Jos\xC3\xA9", "\xE4\xB8\xAD" "1", "\xF0\x9F\x90\xA0" "fish"};
    // The ids hold a two-byte, a three-byte and a four-byte UTF-8 sequence; the last one needs a
    // surrogate pair in Java. The literals are split because a following "1" or "f" would be read
    // as part of the hex escape.
    for (const char* id : ids) {
        javahost::configureGameService(true, id);
        EXPECT_EQ(InvokingJava::getLocalPlayerID(), id);
    }
}

TEST_F(HostCallsTest, aNullStringFromTheHostReadsAsEmpty) {
    javahost::configureGameService(true, "");
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod("com/fernwick/Helper/gamecenter/NativeUtils",
                                                            "configureNullPlayerID", "()V");
    // A failed lookup has to stop the test here, since the JNI call below needs a valid class and
    // method id.
    ASSERT_TRUE(m);
    m.env->CallStaticVoidMethod(m.classID, m.methodID);
    EXPECT_EQ(InvokingJava::getLocalPlayerID(), "");
    // Most JNI functions must not be called while an exception is pending, so one left behind
    // would upset later calls.
    EXPECT_FALSE(javahost::env()->ExceptionCheck());
}

TEST_F(HostCallsTest, textLeavesAsUtf16EvenOutsideTheModifiedUtf8Range) {
    // A character beyond 16 bits (🐠) and a broken byte: the host sees a pair and a replacement mark.
    InvokingJava::openUrl("https://example.org/\xF0\x9F\x90\xA0/\xFF");
    // The fish comes back as the same four bytes, while the lone FF byte comes back as EF BF BD,
    // the UTF-8 form of U+FFFD.
    EXPECT_EQ(javahost::drainCalls(), "openUrl https://example.org/\xF0\x9F\x90\xA0/\xEF\xBF\xBD");
}

TEST_F(HostCallsTest, aJavaExceptionIsClearedAndLoggedAndTheCallReturnsUnavailable) {
    // The value differs from the fallback of 0, so the last check can tell that the failed read
    // left the host's state alone.
    InvokingJava::setRetrieveDataState(2);
    javahost::throwOnNextStateRead();
    fw::LogCapture capture;
    EXPECT_EQ(InvokingJava::getRetrieveDataState(), 0);
    EXPECT_TRUE(capture.contains("Java exception cleared after getRetrieveDataState")) << capture.text();
    EXPECT_FALSE(javahost::env()->ExceptionCheck());
    EXPECT_EQ(InvokingJava::getRetrieveDataState(), 2);
}

TEST_F(HostCallsTest, missingClassesAndMethodsAreUnavailableAndLoggedOnce) {
    fw::LogCapture capture;
    // Three rounds of three lookups make nine failures, but the log may hold just three miss
    // lines, so a repeated miss must stay silent.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(invokingJavaStaticIntMethod("com/example/Missing", "count"), 0);
        EXPECT_EQ(invokingJavaStaticIntMethod("com/fernwick/Helper/gamecenter/NativeUtils", "noSuchMethod"),
                  0);
        // Right name, wrong signature.
        EXPECT_FALSE(fw::JniHelper::findStaticMethod("com/fernwick/Helper/gamecenter/NativeUtils",
                                                     "isSignedIn", "()I"));
    }
    EXPECT_FALSE(javahost::env()->ExceptionCheck());
    EXPECT_TRUE(capture.contains("class com/example/Missing not found"));
    EXPECT_TRUE(capture.contains("NativeUtils.noSuchMethod()I not found"));
    EXPECT_TRUE(capture.contains("NativeUtils.isSignedIn()I not found"));
    // One miss line each; the exceptions behind them are cleared and noted once per lookup.
    size_t misses = 0;
    // The search counts these words wherever they occur in the log, so any other message
    // containing them would also raise the total.
    for (size_t at = capture.text().find("not found"); at != std::string::npos;
         at = capture.text().find("not found", at + 1)) {
        ++misses;
    }
    EXPECT_EQ(misses, 3u) << capture.text();
}

TEST_F(HostCallsTest, advertControllersLearnTheirTypeOnceBeforeTheFirstAdvert) {
    // This holds only if nothing earlier in the process has triggered the set-up, so a new test
    // that shows an advert can break it.
    ASSERT_FALSE(MultiAdsPlatformIndependent::isAdTypeSetUp());
    // Removing a banner does not trigger the set-up, hence no setAdType line in the record.
    MultiAdsPlatformIndependent::removeAdBanner(0);
    EXPECT_EQ(javahost::drainCalls(), "AppLovinController.removeAdBanner");
    // The first show sends the four setAdType calls ahead of its own; the shows after it add none.
    MultiAdsController::showAdBanner(0);
    EXPECT_TRUE(MultiAdsController::showInterstitial());
    // Type 5 selects AdmobController, matching its setAdType value, and the 2 is passed on as the
    // argument.
    MultiAdsPlatformIndependent::showAdBanner(5, 2);
    EXPECT_FALSE(MultiAdsPlatformIndependent::showInterstitial(1));  // no network of that type
    EXPECT_EQ(javahost::drainCalls(),
              "AppLovinController.setAdType 0\n"
              "AdmobController.setAdType 5\n"
              "AppFloodController.setAdType 3\n"
              "AmazonMobileAdsController.setAdType 2\n"
              "AppLovinController.showAdBanner 0\n"
              "AppLovinController.showInterstitial\n"
              "AdmobController.showAdBanner 2");
    EXPECT_TRUE(MultiAdsPlatformIndependent::isAdTypeSetUp());
    EXPECT_EQ(MultiAdsController::getAdBannerHeight(), 50);
    // Type 4 is not among the types set up above (0, 5, 3 and 2), so the height reads as 0.
    EXPECT_EQ(MultiAdsPlatformIndependent::getAdBannerHeight(4), 0);
}

TEST_F(HostCallsTest, anotherThreadIsAttachedForItsCallsAndDetachedAtItsEnd) {
    JavaVM* vm = fw::JniHelper::getJavaVM();
    ASSERT_NE(vm, nullptr);
    // Attached native threads count as live Java threads until they are detached.
    const int threadsBefore = invokingJavaStaticIntMethod("java/lang/Thread", "activeCount");
    bool attachedDuring = false;
    JNIEnv* threadEnv = nullptr;
    int threadsDuring = 0;
    std::thread worker([&] {
        // A new native thread has no JNIEnv, so this first call has to attach it.
        InvokingJava::showLeaderboard(4);
        threadEnv = fw::JniHelper::getEnv();
        JNIEnv* probe = nullptr;
        // Asking the VM directly gives JNI_OK only for a thread that is already attached, and it
        // does not attach one itself.
        attachedDuring = vm->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_6) == JNI_OK;
        threadsDuring = invokingJavaStaticIntMethod("java/lang/Thread", "activeCount");
    });
    // The join makes the worker's results readable here, and the count below must be taken after
    // the thread has ended and been detached.
    worker.join();
    EXPECT_EQ(threadsDuring, threadsBefore + 1);
    EXPECT_EQ(invokingJavaStaticIntMethod("java/lang/Thread", "activeCount"), threadsBefore);
    EXPECT_TRUE(attachedDuring);
    EXPECT_NE(threadEnv, nullptr);
    // A JNIEnv is valid only on its own thread, so sharing the main thread's pointer would be an
    // error.
    EXPECT_NE(threadEnv, javahost::env());
    EXPECT_EQ(javahost::drainCalls(), "showLeaderboard 4");
    // The VM counts the worker as gone: attaching it again from a fresh thread works the same way.
    std::thread again([] { InvokingJava::showLeaderboard(0); });
    again.join();
    EXPECT_EQ(javahost::drainCalls(), "showLeaderboard 0");
}
