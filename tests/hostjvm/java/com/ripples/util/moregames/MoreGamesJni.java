package com.ripples.util.moregames;

import tidepool.host.HostLog;

// Recording stand-in for the host's more-games view.
public final class MoreGamesJni {
    public static void startMoreGameActivity() { HostLog.record("startMoreGameActivity"); }
}
