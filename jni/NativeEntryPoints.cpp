// The native methods of the host app's Java classes: leaderboard results and sign-in, advert
// reports, feature switches, the app's interruptions and the TV remote's keys. Each runs on the
// renderer's thread; called from another, it is posted to the start of the next frame (the remote's
// keys go to the input queue), and one that answers answers from what the renderer's thread keeps.
#include "NativeEntryPoints.h"

#include <jni.h>

#include <atomic>
#include <mutex>
#include <string>

#include "ADHelper.h"
#include "Helper.h"
#include "InGame.h"
#include "InterstitialScreen.h"
#include "InvokingJava.h"
#include "MultiAdsController.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "Score.h"
#include "StartGame.h"
#include "RendererThread.h"
#include "_Player.h"
#include "core/Director.h"
#include "core/Log.h"
#include "input/InputQueue.h"

namespace {

const char* const kLateInterstitial = "get the interstitial successfully but it is later.";

using renderer_thread::runOrPost;

// The answers a host thread gets off the renderer's thread (kept by startHostAnswers).
std::mutex g_answersMutex;
std::string g_welcome;  // guarded by g_answersMutex
std::atomic<bool> g_interstitialUp{false};
std::atomic<bool> g_canShowGMG{false};

// The text is read from the host's string on the calling thread (its JNI environment is its own);
// the merge runs on the renderer's.
void updateLocalPlayerScorces(JNIEnv* env, jstring scores) {
    std::string text = InvokingJava::JStringToCppString(env, scores);
    runOrPost("updateLocalPlayerScorces", [text] { Players::sharedPlayers()->updateLocalPlayers(text); });
}

// Sign-in finished: the local entry takes the service's id. A versus screen that is up asks for
// the mode's leaderboard again (unless a request runs) and shows its loading bar.
void setLocalIDAndAddLoadingBar() {
    Players::sharedPlayers()->setLocalPlayerID();
    if (StartGame::runningOne == nullptr || InvokingJava::getRetrieveDataState() == 4) return;
    InvokingJava::retrieveScoresForMode(Score::sharedScore()->getModeType());
    StartGame::runningOne->addLoadingBar();
}

jstring text(JNIEnv* env, const std::string& value) {
    return InvokingJava::CStringToJString(env, value.c_str());
}

// A clicked advert pays once; the versus and game screens, if up, thank the player.
void bannerClicked() {
    clickAdDo();
    if (StartGame::runningOne) StartGame::runningOne->showAdmobThanks();
    if (InGame::runningOne) InGame::runningOne->showAdmobThanks();
}

// The full-screen advert is on screen: the interstitial screen, if up, drops its loading line;
// without it the advert came too late.
bool interstitialArrived(bool logIt) {
    if (InterstitialScreen::runningOne == nullptr) {
        if (logIt) fw::log("%s", kLateInterstitial);
        return false;
    }
    InterstitialScreen::runningOne->onReceiveAd();
    return true;
}

// The full-screen advert closed: the interstitial screen, if up, goes on to the game.
void interstitialClosed() {
    MultiAdsController::changeUIAfterRemoveInterstitial();
}

void remoteKey(jint key, bool pressed) {
    fw::InputQueue::getInstance()->pushRemoteKey(static_cast<int>(key), pressed);
}

}  // namespace

void startHostAnswers() {
    static bool started = false;
    if (started) return;
    started = true;
    {
        std::lock_guard<std::mutex> lock(g_answersMutex);
        g_welcome = QRNLocalizedString::getStringByKey("SWARM_WELCOME_STRING");
    }
    fw::Director::getInstance().addFrameStartCallback([](float) {
        g_interstitialUp = InterstitialScreen::runningOne != nullptr;
        g_canShowGMG = canShowGMG();
    });
}

extern "C" {

// ---- leaderboards and sign-in ----

JNIEXPORT void JNICALL Java_com_ripples_util_swarm_SwarmHelper_updateLocalPlayerScorces(JNIEnv* env, jclass,
                                                                                        jstring scores) {
    updateLocalPlayerScorces(env, scores);
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_gamecenter_NativeUtils_updateLocalPlayerScorces(
    JNIEnv* env, jclass, jstring scores) {
    updateLocalPlayerScorces(env, scores);
}
JNIEXPORT void JNICALL Java_com_ripples_util_swarm_SwarmHelper_setLocalIDAndAddLoadingBar(JNIEnv*, jclass) {
    runOrPost("setLocalIDAndAddLoadingBar", setLocalIDAndAddLoadingBar);
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_gamecenter_NativeUtils_setLocalIDAndAddLoadingBar(JNIEnv*,
                                                                                                  jclass) {
    runOrPost("setLocalIDAndAddLoadingBar", setLocalIDAndAddLoadingBar);
}
JNIEXPORT jstring JNICALL Java_com_ripples_util_swarm_SwarmHelper_getWelcomeString(JNIEnv* env, jclass) {
    if (renderer_thread::isCurrent()) return text(env, QRNLocalizedString::getStringByKey("SWARM_WELCOME_STRING"));
    renderer_thread::noteOffThread("getWelcomeString", "answered with the text read at start");
    std::lock_guard<std::mutex> lock(g_answersMutex);
    return text(env, g_welcome);
}
JNIEXPORT jstring JNICALL Java_com_ripples_util_swarm_RipplesScore_getPlayerDataSplitString(JNIEnv* env,
                                                                                            jclass) {
    return text(env, kPlayerDataSplitString);
}
JNIEXPORT jstring JNICALL
Java_com_fernwick_Helper_gamecenter_RipplesScoreGoogle_getPlayerDataSplitString(JNIEnv* env, jclass) {
    return text(env, kPlayerDataSplitString);
}
JNIEXPORT jstring JNICALL Java_com_ripples_util_swarm_RipplesScore_getPlayerInfoSplitString(JNIEnv* env,
                                                                                            jclass) {
    return text(env, kPlayerInfoSplitString);
}
JNIEXPORT jstring JNICALL
Java_com_fernwick_Helper_gamecenter_RipplesScoreGoogle_getPlayerInfoSplitString(JNIEnv* env, jclass) {
    return text(env, kPlayerInfoSplitString);
}

// ---- adverts ----

JNIEXPORT void JNICALL Java_com_ripples_util_admob_Banner_clickVSAdBannerDo(JNIEnv*, jclass) {
    runOrPost("clickVSAdBannerDo", bannerClicked);
}
// The interstitial closed: the interstitial screen, when it is up, goes on to the game (likewise for
// closeFullScene and changeUIAfterRemoveInterstitialNative below).
JNIEXPORT void JNICALL Java_com_ripples_util_admob_Interstitial_goIngame(JNIEnv*, jclass) {
    runOrPost("goIngame", interstitialClosed);
}
JNIEXPORT void JNICALL Java_com_ripples_util_admob_Interstitial_clickInterstitialDo(JNIEnv*, jclass) {
    runOrPost("clickInterstitialDo", [] {
        clickAdDo();
        if (InterstitialScreen::runningOne) InterstitialScreen::runningOne->showAdmobThanks();
    });
}
JNIEXPORT void JNICALL Java_com_ripples_util_admob_Interstitial_getInterstitialSuccessful(JNIEnv*, jclass) {
    runOrPost("getInterstitialSuccessful", [] {
        if (InterstitialScreen::runningOne) {
            InterstitialScreen::runningOne->setGetInterstitialFail(false);
        } else {
            fw::log("%s", kLateInterstitial);
        }
    });
}
// Off the renderer's thread the answer is whether the screen was up at the start of this frame.
JNIEXPORT jboolean JNICALL Java_com_ripples_util_admob_Interstitial_onReceivedAd(JNIEnv*, jclass) {
    if (renderer_thread::isCurrent()) return interstitialArrived(true) ? JNI_TRUE : JNI_FALSE;
    runOrPost("onReceivedAd", [] { interstitialArrived(true); });
    return g_interstitialUp ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT void JNICALL Java_com_ripples_util_admob_BannerPopup_clickAdPopupDo(JNIEnv*, jclass) {
    runOrPost("clickAdPopupDo", [] {
        clickAdDo();
        if (InGame::runningOne) InGame::runningOne->closeAD();
    });
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_ADs_MultiAds_clickAD(JNIEnv*, jclass) {
    runOrPost("clickAD", ADHelper::clickedAD);
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_ADs_MultiAds_showFullScreenSuccess(JNIEnv*, jclass) {
    runOrPost("showFullScreenSuccess", [] { interstitialArrived(false); });
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_ADs_MultiAds_closeFullScene(JNIEnv*, jclass) {
    runOrPost("closeFullScene", interstitialClosed);
}
JNIEXPORT void JNICALL Java_com_wobbet_multiAds_CallBackFromJava_callbackClickAd(JNIEnv*, jclass) {
    runOrPost("callbackClickAd", MultiAdsController::callbackClickAd);
}
JNIEXPORT void JNICALL Java_com_wobbet_multiAds_CallBackFromJava_loadAdFailed(JNIEnv*, jclass, jint type) {
    runOrPost("loadAdFailed", [type] { MultiAdsController::loadAdFailed(static_cast<int>(type)); });
}
JNIEXPORT void JNICALL
Java_com_wobbet_multiAds_CallBackFromJava_changeUIAfterRemoveInterstitialNative(JNIEnv*, jclass) {
    runOrPost("changeUIAfterRemoveInterstitialNative", interstitialClosed);
}
JNIEXPORT void JNICALL Java_com_wobbet_multiAds_CallBackFromJava_changeUIAfterClickedAdBanner(JNIEnv*,
                                                                                              jclass) {
    runOrPost("changeUIAfterClickedAdBanner", MultiAdsController::changeUIAfterClickedAdBanner);
}

// ---- the app ----

JNIEXPORT jboolean JNICALL Java_com_fernwick_ripples_Ripples_canShowGMG(JNIEnv*, jclass) {
    if (renderer_thread::isCurrent()) return canShowGMG() ? JNI_TRUE : JNI_FALSE;
    renderer_thread::noteOffThread("canShowGMG", "answered from the start of this frame");
    return g_canShowGMG ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT void JNICALL Java_com_fernwick_ripples_Ripples_addRunTimes(JNIEnv*, jclass) {
    runOrPost("addRunTimes", addRunTimes);
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_pauseGameSound(JNIEnv*, jclass) {
    runOrPost("pauseGameSound", [] {
        Helper::pauseGameSound();
        Helper::pauseGame();
    });
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_resumeGameSound(JNIEnv*, jclass) {
    runOrPost("resumeGameSound", Helper::resumeGameSound);
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_setAndroidTV(JNIEnv*, jclass) {
    runOrPost("setAndroidTV", [] { Helper::setIsAndroidTV(true); });
}
JNIEXPORT jboolean JNICALL Java_com_fernwick_Helper_HelperController_getEnableAATKit(JNIEnv*, jclass) {
    return Helper::getEnableAATKit() ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_clickKeyDown(JNIEnv*, jclass, jint key) {
    remoteKey(key, true);
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_clickKeyUp(JNIEnv*, jclass, jint key) {
    remoteKey(key, false);
}

}  // extern "C"
