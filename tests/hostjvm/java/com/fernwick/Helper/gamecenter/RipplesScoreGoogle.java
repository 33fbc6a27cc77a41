package com.fernwick.Helper.gamecenter;

// The separators the leaderboard text is built with, from the library.
public final class RipplesScoreGoogle {
    public static native String getPlayerDataSplitString();

    public static native String getPlayerInfoSplitString();
}
