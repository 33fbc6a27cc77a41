/*
 * Picks an advert network for each request and hands the request to MultiAdsPlatformIndependent;
 * reports from the host come back through the callback methods. Banners and full-screen adverts
 * share one network list and one current level, so a level change made for one holds for the other
 * too. Failure reports raise the counts that later picks read. Only a banner pick is remembered,
 * because removal and height must go to the same network again.
 */
#include "MultiAdsController.h"

#include <algorithm>

#include "ADHelper.h"
#include "InGame.h"
#include "InterstitialScreen.h"
#include "MultiAdsPlatformIndependent.h"
#include "core/Log.h"
#include "core/Random.h"

int MultiAdsController::priorityShow = -1;
int MultiAdsController::adTypeCurrentShow = 0;

std::vector<AdLibaray>& MultiAdsController::adLibraries() {
    static std::vector<AdLibaray> libraries{{0, 1, 0}};
    return libraries;
}

int MultiAdsController::getAdTypeByPriorityShow() {
    std::vector<AdLibaray>& libraries = adLibraries();
    if (libraries.empty()) {
        fw::log("no advert network to choose from");
        return -1;
    }
    int lowest = libraries.front().priority;
    bool allFailed = true;
    for (const AdLibaray& library : libraries) {
        lowest = std::min(lowest, library.priority);
        if (library.failureCount < kFailureLimit) allFailed = false;
    }
    // Once every network has reached the limit, all counts restart at 0 and the lowest level takes
    // over, so one of its networks can be picked below.
    if (allFailed) {
        for (AdLibaray& library : libraries) library.failureCount = 0;
        priorityShow = lowest;
    }
    if (priorityShow == -1) priorityShow = lowest;

    // Levels without any network have no candidate, so the search steps straight to the next level
    // that has networks, wrapping to the lowest after the highest; each level is tried once.
    std::vector<int> candidates;
    for (size_t tried = 0; tried <= libraries.size(); ++tried) {
        candidates.clear();
        for (const AdLibaray& library : libraries) {
            if (library.priority == priorityShow && library.failureCount < kFailureLimit) {
                candidates.push_back(library.type);
            }
        }
        // The empty check comes first because the remainder needs a divisor above 0.
        if (!candidates.empty()) return candidates[fw::random32() % candidates.size()];
        int next = lowest;
        bool found = false;
        for (const AdLibaray& library : libraries) {
            // Finds the smallest level above the current one. With levels 1 and 3, a used-up level
            // 1 leads to 3; from 3 nothing is higher, so found stays false and the turn wraps to
            // 1.
            if (library.priority > priorityShow && (!found || library.priority < next)) {
                next = library.priority;
                found = true;
            }
        }
        priorityShow = found ? next : lowest;
    }
    // Not reachable with counts reset above (some level always has a candidate), but a list edited
    // at run time must not hang the game.
    fw::log("no advert network available at any priority");
    return -1;
}

void MultiAdsController::showAdBanner(int position) {
    int type = getAdTypeByPriorityShow();
    if (type < 0) return;
    adTypeCurrentShow = type;
    MultiAdsPlatformIndependent::showAdBanner(type, position);
}

void MultiAdsController::removeAdBanner() {
    MultiAdsPlatformIndependent::removeAdBanner(adTypeCurrentShow);
}

int MultiAdsController::getAdBannerHeight() {
    return MultiAdsPlatformIndependent::getAdBannerHeight(adTypeCurrentShow);
}

bool MultiAdsController::showInterstitial() {
    int type = getAdTypeByPriorityShow();
    if (type < 0) return false;
    return MultiAdsPlatformIndependent::showInterstitial(type);
}

void MultiAdsController::loadAdFailed(int type) {
    for (AdLibaray& library : adLibraries()) {
        // Only the first entry of this type is counted, and its count stops at the limit, which
        // keeps it from overflowing.
        if (library.type == type) {
            if (library.failureCount < kFailureLimit) ++library.failureCount;
            fw::logDebug("type %d, fail acount %d", type, library.failureCount);
            return;
        }
    }
    fw::log("advert failure reported for unknown network type %d", type);
}

void MultiAdsController::callbackClickAd() {
    clickAdDo();
}

void MultiAdsController::changeUIAfterClickedAdBanner() {
    if (InGame::runningOne != nullptr) InGame::runningOne->closeAD();
}

void MultiAdsController::changeUIAfterRemoveInterstitial() {
    if (InterstitialScreen::runningOne != nullptr) InterstitialScreen::runningOne->goIngame(nullptr);
}
