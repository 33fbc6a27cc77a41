package com.wobbet.multiAds.appFlood;

import tidepool.host.HostLog;

// Recording stand-in for one advert network's controller.
public final class AppFloodController {
    public static void setAdType(int type) { HostLog.record("AppFloodController.setAdType " + type); }

    public static void showInterstitial() { HostLog.record("AppFloodController.showInterstitial"); }

    public static void showAdBanner(int position) { HostLog.record("AppFloodController.showAdBanner " + position); }

    public static void removeAdBanner() { HostLog.record("AppFloodController.removeAdBanner"); }

    public static int getAdBannerHeight() { return 50; }
}
