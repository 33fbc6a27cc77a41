/*
 * Keeps advert state in two places: static flags of ADHelper that last only as long as the
 * process, and marks in the settings store that outlast it. The functions that decide on showing
 * adverts read the store alone, not the flags. Both rewards go through the same coin helper,
 * inside a transaction that also writes the mark which bars a second payment.
 */
#include "ADHelper.h"

#include <climits>
#include <ctime>

#include "Score.h"
#include "core/Log.h"
#include "store/UserDefault.h"

bool ADHelper::_isEnableAD = false;
ADForceControlType ADHelper::_forceControl = ADForceControlNone;
int ADHelper::_noADTimes = 0;

void ADHelper::setIsEnableAD(bool value) {
    _isEnableAD = value;
}
bool ADHelper::getIsEnableAD() {
    return _isEnableAD;
}
void ADHelper::setADForceControlType(ADForceControlType value) {
    _forceControl = value;
}
ADForceControlType ADHelper::getADForceControlType() {
    return _forceControl;
}
void ADHelper::setNoAdTimes(int value) {
    _noADTimes = value;
}
int ADHelper::getNoAdTimes() {
    return _noADTimes;
}
// Sets only the in-memory count; the stored mark and the coins are the work of clickAdDo.
void ADHelper::clickedAD() {
    setNoAdTimes(5);
}

namespace {
const char* const kAdmobHiddenKey = "AdmobHidden";
const char* const kTimeLastHiddenKey = "TimeLastHidden";
const char* const kReviewAddedCoinKey = "ReviewAddedCoin";
const long kClickReward = 1000;
}  // namespace

bool canShowAd() {
    return !fw::UserDefault::getInstance()->getBoolForKey(kAdmobHiddenKey, false);
}

void clickAdDo() {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    if (store->getBoolForKey(kAdmobHiddenKey, false)) {
        // The host may report one click through several entry points; the reward is paid once.
        fw::log("advert click: the reward was already paid");
        return;
    }
    {
        // The braces end the transaction's lifetime before flush(), so the flush follows the
        // grouped writes instead of falling in their midst.
        fw::UserDefault::Transaction transaction(*store);
        store->setBoolForKey(kAdmobHiddenKey, true);
        store->setDoubleForKey(kTimeLastHiddenKey, static_cast<double>(getSecondNow()));
        addCoinsForAdmobClickedOrReview(kClickReward);
    }
    store->flush();
}

void addCoinsForAdmobClickedOrReview(long coins) {
    Score* score = Score::sharedScore();
    // Summed in long long because int could overflow: a balance of 2147483000 plus 1000 gives
    // 2147484000, which is then cut to INT_MAX, 2147483647.
    long long balance = static_cast<long long>(score->getCoin()) + coins;
    if (balance > INT_MAX) balance = INT_MAX;
    if (balance < INT_MIN) balance = INT_MIN;
    score->setCoin(static_cast<int>(balance));
    score->saveCoinsToLocal();
}

bool addCoinsForReviewOnce() {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    if (store->getBoolForKey(kReviewAddedCoinKey, false)) return false;
    {
        fw::UserDefault::Transaction transaction(*store);
        addCoinsForAdmobClickedOrReview(kClickReward);
        store->setBoolForKey(kReviewAddedCoinKey, true);
    }
    store->flush();
    return true;
}

long long getSecondNow() {
    return static_cast<long long>(std::time(nullptr));
}

// Mode 0 has no case of its own and shares the default. The words are keys of stored counts, so
// changing a spelling would orphan the counts already saved.
const char* gameCountKeyForMode(int modeType) {
    switch (modeType) {
        case 1:
            return "countRipples";
        case 2:
            return "countClassic";
        case 3:
            return "countLine";
        case 4:
            return "countJumple";
        default:
            return "countClick";
    }
}

bool checkShowAdmobInterstitial(int modeType) {
    return fw::UserDefault::getInstance()->getIntegerForKey(gameCountKeyForMode(modeType), 0) > 0;
}
