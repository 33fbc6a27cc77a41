package com.wobbet.multiAds.appLovin;

import tidepool.host.HostLog;

// Recording stand-in for one advert network's controller.
public final class AppLovinController {
    public static void setAdType(int type) { HostLog.record("AppLovinController.setAdType " + type); }

    public static void showInterstitial() { HostLog.record("AppLovinController.showInterstitial"); }

    public static void showAdBanner(int position) { HostLog.record("AppLovinController.showAdBanner " + position); }

    public static void removeAdBanner() { HostLog.record("AppLovinController.removeAdBanner"); }

    public static int getAdBannerHeight() { return 50; }
}
