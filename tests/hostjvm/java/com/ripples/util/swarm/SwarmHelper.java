package com.ripples.util.swarm;

// The game-service wrapper's native side, as the app declares it.
public final class SwarmHelper {
    public static native void updateLocalPlayerScorces(String scores);

    public static native void setLocalIDAndAddLoadingBar();

    public static native String getWelcomeString();
}
