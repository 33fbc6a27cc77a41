// Reminder notifications: when the player leaves, the host is asked to remind them after 1, 3, 7
// and 14 days; when they come back, the pending reminders are cancelled. Nothing on a TV box.
#pragma once

#include <cstdint>

class NotificationHelper {
public:
    // Host calls (each does nothing when the host is unavailable).
    static void notificationJava();
    static void cancelNotificationJava();
    static void setNotificationMessageJava(const char* m1, const char* m2, const char* m3, const char* m4);
    // Delays in seconds.
    static void setNotificationTimeJava(int32_t t1, int32_t t2, int32_t t3, int32_t t4);

    // Schedules the reminders: "notifycation", then the 1/3/7/14-day texts, then the delays.
    static void notification();
    // Cancels them: "cancelNotification", then the 1/2/3/4-day texts, then the delays.
    static void cancelNotification();
};
