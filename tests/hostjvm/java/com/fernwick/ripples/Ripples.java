package com.fernwick.ripples;

// The activity's questions to the library.
public final class Ripples {
    public static native boolean canShowGMG();

    public static native void addRunTimes();
}
