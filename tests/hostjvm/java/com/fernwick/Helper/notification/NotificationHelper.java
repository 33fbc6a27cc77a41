package com.fernwick.Helper.notification;

import tidepool.host.HostLog;

// Recording stand-in for the host's reminder scheduler.
public final class NotificationHelper {
    public static void notifycation() { HostLog.record("notifycation"); }

    public static void cancelNotification() { HostLog.record("cancelNotification"); }

    public static void setNotifyMessages(String m1, String m2, String m3, String m4) {
        HostLog.record("setNotifyMessages " + m1 + "|" + m2 + "|" + m3 + "|" + m4);
    }

    public static void setNotifyTime(long t1, long t2, long t3, long t4) {
        HostLog.record("setNotifyTime " + t1 + " " + t2 + " " + t3 + " " + t4);
    }
}
