/*
 * Passes reminder requests to a Java class through JNI. Both notification and cancelNotification
 * first make their own host call, then send four texts and four delays, matched by position. On a
 * TV box both return before any host call.
 */
#include "NotificationHelper.h"

#include <string>

#include "Helper.h"
#include "InvokingJava.h"
#include "QRNLocalizedString.h"
#include "platform/JniHelper.h"

namespace {

const char* const kNotificationClass = "com/fernwick/Helper/notification/NotificationHelper";

void sendReminderTexts(const char* k1, const char* k2, const char* k3, const char* k4) {
    // The strings are held in locals so that the pointers passed below stay valid for the whole
    // call.
    std::string m1 = QRNLocalizedString::getStringByKey(k1);
    std::string m2 = QRNLocalizedString::getStringByKey(k2);
    std::string m3 = QRNLocalizedString::getStringByKey(k3);
    std::string m4 = QRNLocalizedString::getStringByKey(k4);
    NotificationHelper::setNotificationMessageJava(m1.c_str(), m2.c_str(), m3.c_str(), m4.c_str());
}

void sendReminderDelays() {
    // One day is 86400 seconds, and 3, 7 and 14 times that give the other values; all of them fit
    // in 32 bits.
    NotificationHelper::setNotificationTimeJava(86400, 259200, 604800, 1209600);
}

}  // namespace

void NotificationHelper::notificationJava() {
    invokingJaveStaticVoidMethod(kNotificationClass, "notifycation");
}

void NotificationHelper::cancelNotificationJava() {
    invokingJaveStaticVoidMethod(kNotificationClass, "cancelNotification");
}

void NotificationHelper::setNotificationMessageJava(const char* m1, const char* m2, const char* m3,
                                                    const char* m4) {
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(
        kNotificationClass, "setNotifyMessages",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!m) return;
    // These Java strings have to live until the call below has returned.
    fw::JniLocalString s1(m.env, m1);
    fw::JniLocalString s2(m.env, m2);
    fw::JniLocalString s3(m.env, m3);
    fw::JniLocalString s4(m.env, m4);
    m.env->CallStaticVoidMethod(m.classID, m.methodID, s1.get(), s2.get(), s3.get(), s4.get());
    // A Java exception left pending would disturb later JNI calls, so it is cleared here.
    fw::JniHelper::clearException(m.env, "setNotifyMessages");
}

void NotificationHelper::setNotificationTimeJava(int32_t t1, int32_t t2, int32_t t3, int32_t t4) {
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(kNotificationClass, "setNotifyTime", "(JJJJ)V");
    if (!m) return;
    // The Java method takes four longs, and a variadic call does not widen int to jlong by itself,
    // so without the casts the arguments could be misread.
    m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jlong>(t1), static_cast<jlong>(t2),
                                static_cast<jlong>(t3), static_cast<jlong>(t4));
    fw::JniHelper::clearException(m.env, "setNotifyTime");
}

void NotificationHelper::notification() {
    if (Helper::getIsAndroidTV()) return;
    notificationJava();
    sendReminderTexts("Inactive1Days", "Inactive3Days", "Inactive7Days", "Inactive14Days");
    sendReminderDelays();
}

void NotificationHelper::cancelNotification() {
    if (Helper::getIsAndroidTV()) return;
    cancelNotificationJava();
    sendReminderTexts("Inactive1Days", "Inactive2Days", "Inactive3Days", "Inactive4Days");
    sendReminderDelays();
}
