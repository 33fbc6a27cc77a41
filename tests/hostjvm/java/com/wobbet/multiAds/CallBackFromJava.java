package com.wobbet.multiAds;

// The advert controllers' reports into the library.
public final class CallBackFromJava {
    public static native void callbackClickAd();

    public static native void loadAdFailed(int type);

    public static native void changeUIAfterRemoveInterstitialNative();

    public static native void changeUIAfterClickedAdBanner();
}
