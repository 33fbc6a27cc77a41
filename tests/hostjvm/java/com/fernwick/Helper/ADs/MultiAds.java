package com.fernwick.Helper.ADs;

// Advert reports into the library.
public final class MultiAds {
    public static native void clickAD();

    public static native void showFullScreenSuccess();

    public static native void closeFullScene();
}
