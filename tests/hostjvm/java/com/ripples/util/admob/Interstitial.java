package com.ripples.util.admob;

// Full-screen advert reports into the library.
public final class Interstitial {
    public static native void goIngame();

    public static native void clickInterstitialDo();

    public static native void getInterstitialSuccessful();

    public static native boolean onReceivedAd();
}
