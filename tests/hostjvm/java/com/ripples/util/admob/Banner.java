package com.ripples.util.admob;

// Banner reports into the library.
public final class Banner {
    public static native void clickVSAdBannerDo();
}
