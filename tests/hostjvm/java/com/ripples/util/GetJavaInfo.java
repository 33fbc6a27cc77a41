package com.ripples.util;

import tidepool.host.HostLog;

// Recording stand-in for the host's app-info helper.
public final class GetJavaInfo {
    public static void openUrl(String url) { HostLog.record("openUrl " + url); }

    public static String getAppVersionName() { return "3.1.4"; }
}
