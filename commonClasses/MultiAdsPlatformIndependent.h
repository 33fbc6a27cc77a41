// The advert networks' Java controllers, one class per network type (0 AppLovin, 2 Amazon Mobile
// Ads, 3 AppFlood, 5 AdMob); types with no class do nothing and report a banner height of 0.
#pragma once

class MultiAdsPlatformIndependent {
public:
    // Asks network `type` for a full-screen advert; true when its controller was reached (false
    // for a type without a controller, without a host, or when the call failed).
    static bool showInterstitial(int type);
    // Shows a banner at the caller's position code.
    static void showAdBanner(int type, int position);
    static void removeAdBanner(int type);
    // Banner height in pixels; 0 for a type without a controller or when unavailable.
    static int getAdBannerHeight(int type);

    // The controller class of a network type, or null for a type that has none.
    static const char* controllerClass(int type);
    // True once every controller has been told its own type (done before the first advert shown).
    static bool isAdTypeSetUp();
};
