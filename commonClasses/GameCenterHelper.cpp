/*
 * Passes achievement calls to static methods of a Java class through JNI, and does nothing or
 * answers false when the method cannot be found.
 */
#include "GameCenterHelper.h"

#include "platform/JniHelper.h"

namespace {
const char* const kNativeUtilsClass = "com/fernwick/Helper/gamecenter/NativeUtils";
}

void GameCenterHelper::reportAchievement(const char* identifier, double /*percent*/) {
    fw::JniStaticMethod m =
        fw::JniHelper::findStaticMethod(kNativeUtilsClass, "unlockAchievement", "(Ljava/lang/String;)V");
    if (!m) return;
    fw::JniLocalString id(m.env, identifier);
    m.env->CallStaticVoidMethod(m.classID, m.methodID, id.get());
    // A Java exception left pending would make most further JNI calls on this thread invalid.
    fw::JniHelper::clearException(m.env, "unlockAchievement");
}

bool GameCenterHelper::getAchievementForIdentifier(const char* identifier) {
    fw::JniStaticMethod m =
        fw::JniHelper::findStaticMethod(kNativeUtilsClass, "getIsAchievementUnlock", "(Ljava/lang/String;)Z");
    if (!m) return false;
    fw::JniLocalString id(m.env, identifier);
    jboolean unlocked = m.env->CallStaticBooleanMethod(m.classID, m.methodID, id.get());
    // After an exception the returned value means nothing, so it is discarded.
    if (fw::JniHelper::clearException(m.env, "getIsAchievementUnlock")) return false;
    return unlocked == JNI_TRUE;
}
