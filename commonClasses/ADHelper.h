// When adverts may show and what clicking one pays: the advert helper's flags, the stored "no more
// adverts" mark with its one-time 1000-coin reward, and the per-mode game counts that decide whether
// an interstitial is due.
#pragma once

// How the host may force adverts on or off; no rule of the game consults it.
enum ADForceControlType {
    ADForceControlNone = 0,
    ADForceControlShow = 1,
    ADForceControlHide = 2,
};

class ADHelper {
public:
    static void setIsEnableAD(bool value);
    static bool getIsEnableAD();
    static void setADForceControlType(ADForceControlType value);
    static ADForceControlType getADForceControlType();
    static void setNoAdTimes(int value);
    static int getNoAdTimes();
    // The host reports a click on an advert.
    static void clickedAD();

private:
    static bool _isEnableAD;
    static ADForceControlType _forceControl;
    static int _noADTimes;
};

// True unless the player has clicked an advert ("AdmobHidden").
bool canShowAd();
// The player clicked an advert: marks "AdmobHidden" with the time and pays 1000 coins — once: a
// click after the mark pays nothing. Mark, time and balance are stored in one transaction.
void clickAdDo();
// Adds `coins` to the balance and stores it.
void addCoinsForAdmobClickedOrReview(long coins);
// The review reward: 1000 coins unless "ReviewAddedCoin" says it was paid; balance and mark are
// stored in one transaction. True when it paid.
bool addCoinsForReviewOnce();
// Wall-clock time in whole seconds.
long long getSecondNow();
// True when at least one game of mode type `modeType` was started (its stored count).
bool checkShowAdmobInterstitial(int modeType);
// The stored game-count key of a mode type ("countClick" for any unknown type).
const char* gameCountKeyForMode(int modeType);
