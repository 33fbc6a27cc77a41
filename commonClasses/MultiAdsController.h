// Which advert network serves the next advert: networks are grouped by priority level, the current
// level is served by a random network of it that has not failed too often, and a level without
// such a network passes the turn to the next level.
#pragma once

#include <vector>

// One advert network of the list.
struct AdLibaray {
    int type;          // network type: 0 AppLovin, 2 Amazon Mobile Ads, 3 AppFlood, 5 AdMob
    int priority;      // level it serves at
    int failureCount;  // loads that failed this run
};

class MultiAdsController {
public:
    // A network that failed this many times is skipped until every network has.
    static const int kFailureLimit = 100000;

    // The priority level currently served; −1 until the first pick.
    static int priorityShow;
    // The network showing the banner (0 until one was picked).
    static int adTypeCurrentShow;

    // The network list, built on first use from the shipped entry {AppLovin, priority 1}.
    static std::vector<AdLibaray>& adLibraries();

    // Picks the network for the next advert (see the file comment); −1 when the list is empty.
    static int getAdTypeByPriorityShow();

    // Shows a banner from a freshly picked network at the position code and remembers the network.
    static void showAdBanner(int position);
    // Removes the banner of the network that showed it.
    static void removeAdBanner();
    // Height in pixels of that network's banner (0 without a host).
    static int getAdBannerHeight();
    // Asks a freshly picked network for a full-screen advert; true when its controller was reached.
    static bool showInterstitial();

    // The host reports that network `type` failed to load an advert.
    static void loadAdFailed(int type);
    // The host reports a click on an advert: the one-time reward (clickAdDo).
    static void callbackClickAd();
    // The host reports that the full-screen advert closed: the interstitial screen, if up, goes on
    // to the game.
    static void changeUIAfterRemoveInterstitial();
    // The host reports that a clicked banner went away: the game scene, if up, drops its banner and
    // shows the new coin balance.
    static void changeUIAfterClickedAdBanner();
};
