/*
 * Keeps the process-wide switches in static members, passes the host's interruptions on to the
 * music and the running game, and counts the app's runs in the user store. Five of the feature
 * getters go through lazyInit, which settles the defaults on the first such read; the setters then
 * change single switches. The pause and resume functions look at the background flag first, so
 * that flag decides whether a request has any effect. The run counter lives in the store, with a
 * copy in memory that canShowGMG reads.
 */
#include "Helper.h"

#include <cstdint>

#include "ADHelper.h"
#include "InGame.h"
#include "SoundManager.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "store/UserDefault.h"

bool Helper::_isAndroidTV = false;
bool Helper::_enterBackGround = false;
bool Helper::_lazyInit = false;
bool Helper::_enableGameCenter = false;
bool Helper::_enableGMG = false;
bool Helper::_enableRate = false;
bool Helper::_enableFacebook = false;
bool Helper::_enableTwitter = false;
bool Helper::_enableForeADShowURL = false;
bool Helper::_enableFireTVAD = false;

void Helper::setIsAndroidTV(bool value) {
    _isAndroidTV = value;
}
bool Helper::getIsAndroidTV() {
    return _isAndroidTV;
}
void Helper::setEnterBackground(bool value) {
    _enterBackGround = value;
}
bool Helper::getEnterBackground() {
    return _enterBackGround;
}

void Helper::lazyInit() {
    // Runs once per process: later calls leave here, so a switch turned on by a setter after the
    // first read is not reset.
    if (_lazyInit) return;
    _lazyInit = true;
    configEnableVars();
}

void Helper::configEnableVars() {
    // The branch is picked only once through lazyInit, so the TV flag has to be set before the
    // first getter that calls it.
    if (_isAndroidTV) {
        ADHelper::setIsEnableAD(false);
        _enableFireTVAD = false;
    } else {
        _enableGameCenter = false;
        _enableGMG = false;
        _enableRate = false;
        _enableFacebook = false;
        _enableTwitter = false;
        _enableForeADShowURL = false;
    }
}

void Helper::setEnableGameCenter(bool value) {
    _enableGameCenter = value;
}
void Helper::setEnableGMG(bool value) {
    _enableGMG = value;
}
void Helper::setEnableRate(bool value) {
    _enableRate = value;
}
void Helper::setEnableFacebook(bool value) {
    _enableFacebook = value;
}
void Helper::setEnableTwitter(bool value) {
    _enableTwitter = value;
}
void Helper::setEnableForceADShowURL(bool value) {
    _enableForeADShowURL = value;
}
void Helper::setEnableFireTVAD(bool value) {
    _enableFireTVAD = value;
}

bool Helper::getEnableGameCenter() {
    lazyInit();
    return _enableGameCenter;
}
bool Helper::getEnableGMG() {
    lazyInit();
    return _enableGMG;
}
bool Helper::getEnableRate() {
    lazyInit();
    return _enableRate;
}
bool Helper::getEnableFacebook() {
    lazyInit();
    return _enableFacebook;
}
bool Helper::getEnableTwitter() {
    lazyInit();
    return _enableTwitter;
}
bool Helper::getEnableForceADShowURL() {
    return _enableForeADShowURL;
}
bool Helper::getEnableFireTVAD() {
    return _enableFireTVAD;
}
bool Helper::getEnableAATKit() {
    return false;
}

void Helper::pauseGameSound() {
    if (_enterBackGround) return;
    SoundManager::sharedInstance()->pauseBackgroundMusic();
}

void Helper::pauseGame() {
    if (_enterBackGround) return;
    fw::Scene* running = fw::Director::getInstance().getRunningScene();
    // The game layer is added to its scene without a tag, so it is recognised as the live game
    // (InGame::runningOne) sitting directly in the running scene.
    InGame* game = InGame::runningOne;
    if (running == nullptr || game == nullptr || game->getParent() != running) return;
    game->delayPauseGame();
}

void Helper::resumeGameSound() {
    if (_enterBackGround) return;
    SoundManager::sharedInstance()->resumeBackgroundMusic();
}

namespace {

const char* const kRunTimesKey = "runAppTimes";
int g_runTimes = 0;

int storedRunTimes() {
    int64_t stored = fw::UserDefault::getInstance()->getIntegerForKey(kRunTimesKey, 0);
    // The store holds 64 bits and the counter an int, so the range is checked before the cast: -1
    // or 3000000000 reads as 0 and is logged, while 7 stays 7.
    if (stored < 0 || stored > INT32_MAX) {
        fw::log("run counter %lld out of range, read as 0", static_cast<long long>(stored));
        return 0;
    }
    return static_cast<int>(stored);
}

}  // namespace

void initRunTimes() {
    g_runTimes = storedRunTimes();
}

void addRunTimes() {
    int runs = storedRunTimes();
    // Stops at INT32_MAX, since one more step would overflow a signed int.
    if (runs < INT32_MAX) ++runs;
    g_runTimes = runs;
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey(kRunTimesKey, runs);
    // Flushed at once, so the run does not depend on a later save.
    store->flush();
}

bool canShowGMG() {
    // The copy in memory is 0 until initRunTimes or addRunTimes has run. A count of 5 still gives
    // false, 6 gives true.
    return g_runTimes > 5;
}
