// The native methods of the host app's Java classes: leaderboard results and sign-in, advert
// reports, feature switches, the app's interruptions and the TV remote's keys.
#include <jni.h>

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
#include "_Player.h"
#include "core/Log.h"
#include "input/KeypadDispatcher.h"

namespace {

const char* const kLateInterstitial = "get the interstitial successfully but it is later.";

void updateLocalPlayerScorces(JNIEnv* env, jstring scores) {
    Players::sharedPlayers()->updateLocalPlayers(InvokingJava::JStringToCppString(env, scores));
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
    fw::KeypadDispatcher::getInstance()->dispatchRemoteKey(static_cast<int>(key), pressed);
}

}  // namespace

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
    setLocalIDAndAddLoadingBar();
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_gamecenter_NativeUtils_setLocalIDAndAddLoadingBar(JNIEnv*,
                                                                                                  jclass) {
    setLocalIDAndAddLoadingBar();
}
JNIEXPORT jstring JNICALL Java_com_ripples_util_swarm_SwarmHelper_getWelcomeString(JNIEnv* env, jclass) {
    return text(env, QRNLocalizedString::getStringByKey("SWARM_WELCOME_STRING"));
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
    bannerClicked();
}
// The interstitial closed: the interstitial screen, when it is up, goes on to the game (likewise for
// closeFullScene and changeUIAfterRemoveInterstitialNative below).
JNIEXPORT void JNICALL Java_com_ripples_util_admob_Interstitial_goIngame(JNIEnv*, jclass) {
    interstitialClosed();
}
JNIEXPORT void JNICALL Java_com_ripples_util_admob_Interstitial_clickInterstitialDo(JNIEnv*, jclass) {
    clickAdDo();
    if (InterstitialScreen::runningOne) InterstitialScreen::runningOne->showAdmobThanks();
}
JNIEXPORT void JNICALL Java_com_ripples_util_admob_Interstitial_getInterstitialSuccessful(JNIEnv*, jclass) {
    if (InterstitialScreen::runningOne) {
        InterstitialScreen::runningOne->setGetInterstitialFail(false);
    } else {
        fw::log("%s", kLateInterstitial);
    }
}
JNIEXPORT jboolean JNICALL Java_com_ripples_util_admob_Interstitial_onReceivedAd(JNIEnv*, jclass) {
    return interstitialArrived(true) ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT void JNICALL Java_com_ripples_util_admob_BannerPopup_clickAdPopupDo(JNIEnv*, jclass) {
    clickAdDo();
    if (InGame::runningOne) InGame::runningOne->closeAD();
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_ADs_MultiAds_clickAD(JNIEnv*, jclass) {
    ADHelper::clickedAD();
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_ADs_MultiAds_showFullScreenSuccess(JNIEnv*, jclass) {
    interstitialArrived(false);
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_ADs_MultiAds_closeFullScene(JNIEnv*, jclass) {
    interstitialClosed();
}
JNIEXPORT void JNICALL Java_com_wobbet_multiAds_CallBackFromJava_callbackClickAd(JNIEnv*, jclass) {
    MultiAdsController::callbackClickAd();
}
JNIEXPORT void JNICALL Java_com_wobbet_multiAds_CallBackFromJava_loadAdFailed(JNIEnv*, jclass, jint type) {
    MultiAdsController::loadAdFailed(static_cast<int>(type));
}
JNIEXPORT void JNICALL
Java_com_wobbet_multiAds_CallBackFromJava_changeUIAfterRemoveInterstitialNative(JNIEnv*, jclass) {
    interstitialClosed();
}
JNIEXPORT void JNICALL Java_com_wobbet_multiAds_CallBackFromJava_changeUIAfterClickedAdBanner(JNIEnv*,
                                                                                              jclass) {
    MultiAdsController::changeUIAfterClickedAdBanner();
}

// ---- the app ----

JNIEXPORT jboolean JNICALL Java_com_fernwick_ripples_Ripples_canShowGMG(JNIEnv*, jclass) {
    return canShowGMG() ? JNI_TRUE : JNI_FALSE;
}
JNIEXPORT void JNICALL Java_com_fernwick_ripples_Ripples_addRunTimes(JNIEnv*, jclass) {
    addRunTimes();
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_pauseGameSound(JNIEnv*, jclass) {
    Helper::pauseGameSound();
    Helper::pauseGame();
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_resumeGameSound(JNIEnv*, jclass) {
    Helper::resumeGameSound();
}
JNIEXPORT void JNICALL Java_com_fernwick_Helper_HelperController_setAndroidTV(JNIEnv*, jclass) {
    Helper::setIsAndroidTV(true);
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
