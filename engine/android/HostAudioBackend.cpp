/*
 * Turns each sound request into a call of a static Java method on the host's sound class. A call
 * looks its method up by name and JNI signature, gives up quietly if the lookup fails, converts
 * its arguments and then clears whatever exception Java threw. Nothing is kept between calls, so
 * which sounds are playing is known only on the Java side. The two play methods also bring back
 * whether the sound started.
 */
#include "android/HostAudioBackend.h"

#include "platform/FileUtils.h"
#include "platform/JniHelper.h"

namespace fw {

namespace {

const char* const kClass = HostAudioBackend::kSoundClass;

// Serves the methods without arguments. The signature is part of the lookup, so the Java method
// must take nothing and return void to be found.
void callVoid(const char* name) {
    JniStaticMethod m = JniHelper::findStaticMethod(kClass, name, "()V");
    if (!m) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID);
    JniHelper::clearException(m.env, name);
}

void callVoidWithName(const char* name, const std::string& fullPath) {
    JniStaticMethod m = JniHelper::findStaticMethod(kClass, name, "(Ljava/lang/String;)V");
    if (!m) return;
    // Java gets the asset name, not the engine's full path.
    JniLocalString asset(m.env, FileUtils::getInstance()->assetNameForPath(fullPath).c_str());
    m.env->CallStaticVoidMethod(m.classID, m.methodID, asset.get());
    JniHelper::clearException(m.env, name);
}

}  // namespace

bool HostAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    JniStaticMethod m = JniHelper::findStaticMethod(kClass, "playMusic", "(Ljava/lang/String;Z)Z");
    if (!m) return false;
    JniLocalString asset(m.env, FileUtils::getInstance()->assetNameForPath(fullPath).c_str());
    jboolean playing = m.env->CallStaticBooleanMethod(m.classID, m.methodID, asset.get(), jboolean(loop));
    // The exception check comes before the result is used: after a throw the returned value means
    // nothing, so it counts as not playing.
    if (JniHelper::clearException(m.env, "playMusic")) return false;
    return playing == JNI_TRUE;
}

void HostAudioBackend::stopMusic() { callVoid("stopMusic"); }
void HostAudioBackend::pauseMusic() { callVoid("pauseMusic"); }
void HostAudioBackend::resumeMusic() { callVoid("resumeMusic"); }

void HostAudioBackend::setMusicVolume(float volume) {
    JniStaticMethod m = JniHelper::findStaticMethod(kClass, "setMusicVolume", "(F)V");
    if (!m) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, jfloat(volume));
    JniHelper::clearException(m.env, "setMusicVolume");
}

bool HostAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) {
    // The signature reads int, String, boolean, float, returning boolean; the arguments below must
    // keep that order and those types, since variadic JNI calls do not check them.
    JniStaticMethod m = JniHelper::findStaticMethod(kClass, "playEffect", "(ILjava/lang/String;ZF)Z");
    if (!m) return false;
    JniLocalString asset(m.env, FileUtils::getInstance()->assetNameForPath(fullPath).c_str());
    jboolean playing = m.env->CallStaticBooleanMethod(m.classID, m.methodID, jint(id), asset.get(), jboolean(loop),
                                                      jfloat(volume));
    if (JniHelper::clearException(m.env, "playEffect")) return false;
    return playing == JNI_TRUE;
}

void HostAudioBackend::stopEffect(unsigned id) {
    JniStaticMethod m = JniHelper::findStaticMethod(kClass, "stopEffect", "(I)V");
    if (!m) return;
    // Same conversion as in playEffect, so an id above 2147483647 turns into the same negative
    // number in both and still matches.
    m.env->CallStaticVoidMethod(m.classID, m.methodID, jint(id));
    JniHelper::clearException(m.env, "stopEffect");
}

void HostAudioBackend::stopAllEffects() { callVoid("stopAllEffects"); }
void HostAudioBackend::pauseAllEffects() { callVoid("pauseAllEffects"); }
void HostAudioBackend::resumeAllEffects() { callVoid("resumeAllEffects"); }
void HostAudioBackend::preloadEffect(const std::string& fullPath) { callVoidWithName("preloadEffect", fullPath); }
void HostAudioBackend::unloadEffect(const std::string& fullPath) { callVoidWithName("unloadEffect", fullPath); }

}  // namespace fw
