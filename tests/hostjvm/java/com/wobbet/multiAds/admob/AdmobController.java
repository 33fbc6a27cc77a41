package com.wobbet.multiAds.admob;

import tidepool.host.HostLog;

// Recording stand-in for one advert network's controller.
public final class AdmobController {
    public static void setAdType(int type) { HostLog.record("AdmobController.setAdType " + type); }

    public static void showInterstitial() { HostLog.record("AdmobController.showInterstitial"); }

    public static void showAdBanner(int position) { HostLog.record("AdmobController.showAdBanner " + position); }

    public static void removeAdBanner() { HostLog.record("AdmobController.removeAdBanner"); }

    public static int getAdBannerHeight() { return 50; }
}
