package com.ripples.util.swarm;

// The separators the leaderboard text is built with, from the library.
public final class RipplesScore {
    public static native String getPlayerDataSplitString();

    public static native String getPlayerInfoSplitString();
}
