package com.wobbet.multiAds.amazonMobileAds;

import tidepool.host.HostLog;

// Recording stand-in for one advert network's controller.
public final class AmazonMobileAdsController {
    public static void setAdType(int type) { HostLog.record("AmazonMobileAdsController.setAdType " + type); }

    public static void showInterstitial() { HostLog.record("AmazonMobileAdsController.showInterstitial"); }

    public static void showAdBanner(int position) { HostLog.record("AmazonMobileAdsController.showAdBanner " + position); }

    public static void removeAdBanner() { HostLog.record("AmazonMobileAdsController.removeAdBanner"); }

    public static int getAdBannerHeight() { return 50; }
}
