/*
 * Puts the banner up only while canShowAd() agrees; removing it needs no such check.
 */
#include "AdBanner.h"

#include "ADHelper.h"
#include "MultiAdsController.h"

void AdBanner::show() {
    showInGame(0);
}

void AdBanner::showInGame(int position) {
    if (canShowAd()) MultiAdsController::showAdBanner(position);
}

void AdBanner::destroy() {
    MultiAdsController::removeAdBanner();
}
