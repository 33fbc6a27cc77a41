package com.fernwick.Helper.gamecenter;

import tidepool.host.HostLog;

// Recording stand-in for the game-service wrapper of the host app.
public final class NativeUtils {
    private static int retrieveState = 0;
    private static boolean signedIn = false;
    private static String playerID = "";
    private static boolean throwOnNextStateRead = false;

    // Set by the tests.
    public static void configure(boolean isSignedIn, String id) {
        signedIn = isSignedIn;
        playerID = id;
    }

    // The host has a player but no id for them yet.
    public static void configureNullPlayerID() { playerID = null; }

    public static void throwOnNextStateRead() { throwOnNextStateRead = true; }

    public static void getScoresFormGooglePlay(int mode) { HostLog.record("getScoresFormGooglePlay " + mode); }

    public static int getRetrieveDataState() {
        if (throwOnNextStateRead) {
            throwOnNextStateRead = false;
            throw new IllegalStateException("retrieve state unreadable");
        }
        return retrieveState;
    }

    public static void setRetrieveDataState(int state) {
        HostLog.record("setRetrieveDataState " + state);
        retrieveState = state;
    }

    public static boolean isSignedIn() { return signedIn; }

    public static String getCurrentPlayerID() { return playerID; }

    public static void submitScore(int mode, long score, String tag) {
        HostLog.record("submitScore " + mode + " " + score + " " + tag);
    }

    public static void showLeaderboard(int mode) { HostLog.record("showLeaderboard " + mode); }

    public static void unlockAchievement(String id) { HostLog.record("unlockAchievement " + id); }

    public static boolean getIsAchievementUnlock(String id) { return id.startsWith("unlocked"); }

    // The library's side.
    public static native void updateLocalPlayerScorces(String scores);

    public static native void setLocalIDAndAddLoadingBar();
}
