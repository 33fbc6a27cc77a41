package com.fernwick.Helper;

// The activity's switches and the TV remote's keys, into the library.
public final class HelperController {
    public static native void pauseGameSound();

    public static native void resumeGameSound();

    public static native void setAndroidTV();

    public static native boolean getEnableAATKit();

    public static native void clickKeyDown(int key);

    public static native void clickKeyUp(int key);
}
