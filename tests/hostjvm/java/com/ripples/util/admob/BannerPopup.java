package com.ripples.util.admob;

// Pop-up banner reports into the library.
public final class BannerPopup {
    public static native void clickAdPopupDo();
}
