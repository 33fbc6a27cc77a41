/*
 * Carries the game's requests to static methods of three Java classes over JNI. A call follows one
 * path: find the method by class, name and signature, stop if nothing was found, make the call,
 * then clear a Java exception before its result is used. The free functions cover the "()V",
 * "()I", "(I)V" and string-returning shapes, and methods with another signature walk the same path
 * themselves. No state is kept on this side, so the retrieve state is read from and written to the
 * host each time.
 */
#include "InvokingJava.h"

#include <cstdint>

#include "core/Log.h"
#include "platform/JniHelper.h"
#include "text/Utf.h"

namespace {

// Class paths and method names are resolved at run time. A rename on the Java side still compiles
// here, and the call then quietly gives its unavailable value.
const char* const kNativeUtilsClass = "com/fernwick/Helper/gamecenter/NativeUtils";
const char* const kGetJavaInfoClass = "com/ripples/util/GetJavaInfo";
const char* const kMoreGamesJniClass = "com/ripples/util/moregames/MoreGamesJni";

// Calls a static method returning a Java string and converts the result; empty when unavailable.
std::string callStaticStringMethod(const char* javaClass, const char* method) {
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(javaClass, method, "()Ljava/lang/String;");
    if (!m) return std::string();
    auto text = static_cast<jstring>(m.env->CallStaticObjectMethod(m.classID, m.methodID));
    // After a throw the returned reference must not be used, so it is dropped and the conversion
    // below yields the empty text.
    if (fw::JniHelper::clearException(m.env, method)) text = nullptr;
    std::string result = InvokingJava::JStringToCppString(m.env, text);
    // A local reference otherwise lives until control returns to Java, so repeated calls from a
    // long-running native loop would pile them up.
    if (text != nullptr) m.env->DeleteLocalRef(text);
    return result;
}

}  // namespace

void invokingJaveStaticVoidMethod(const char* javaClass, const char* method) {
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(javaClass, method, "()V");
    if (!m) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID);
    // JNI forbids most calls while an exception is pending, so one left here would break the next,
    // unrelated call.
    fw::JniHelper::clearException(m.env, method);
}

int invokingJavaStaticIntMethod(const char* javaClass, const char* method) {
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(javaClass, method, "()I");
    if (!m) return 0;
    jint value = m.env->CallStaticIntMethod(m.classID, m.methodID);
    // The number returned by a method that threw means nothing. A caller cannot tell this 0 from a
    // real one.
    if (fw::JniHelper::clearException(m.env, method)) return 0;
    return static_cast<int>(value);
}

void invokingJavaStaticVoidIntMethod(const char* javaClass, const char* method, int value) {
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(javaClass, method, "(I)V");
    if (!m) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jint>(value));
    fw::JniHelper::clearException(m.env, method);
}

void InvokingJava::retrieveScoresForMode(int mode) {
    invokingJavaStaticVoidIntMethod(kNativeUtilsClass, "getScoresFormGooglePlay", mode);
}

int InvokingJava::getRetrieveDataState() {
    return invokingJavaStaticIntMethod(kNativeUtilsClass, "getRetrieveDataState");
}

void InvokingJava::setRetrieveDataState(int state) {
    invokingJavaStaticVoidIntMethod(kNativeUtilsClass, "setRetrieveDataState", state);
}

bool InvokingJava::getUserAuthenticated() {
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(kNativeUtilsClass, "isSignedIn", "()Z");
    if (!m) return false;
    jboolean signedIn = m.env->CallStaticBooleanMethod(m.classID, m.methodID);
    if (fw::JniHelper::clearException(m.env, "isSignedIn")) return false;
    return signedIn == JNI_TRUE;
}

std::string InvokingJava::getLocalPlayerID() {
    return callStaticStringMethod(kNativeUtilsClass, "getCurrentPlayerID");
}

// Level 12 with photo 3 gives "1203". The two parts can be told apart only while photo stays
// within 0 to 99: level 1 with photo 100 gives "200", the same as level 2 with photo 0.
std::string InvokingJava::scoreTag(int level, int photo) {
    // Widened so that an absurd level cannot overflow the tag.
    return std::to_string(static_cast<int64_t>(level) * 100 + photo);
}

void InvokingJava::reportScore(long long score, int level, int photo, int mode) {
    fw::JniStaticMethod m =
        fw::JniHelper::findStaticMethod(kNativeUtilsClass, "submitScore", "(IJLjava/lang/String;)V");
    if (!m) return;
    fw::JniLocalString tag(m.env, scoreTag(level, photo).c_str());
    // The arguments follow the Java signature (int mode, long score, String tag), not this
    // method's own parameter order. They pass through C varargs, where nothing converts them, so
    // the casts must match the signature's widths.
    m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jint>(mode), static_cast<jlong>(score),
                                tag.get());
    fw::JniHelper::clearException(m.env, "submitScore");
}

void InvokingJava::showLeaderboard(int mode) {
    invokingJavaStaticVoidIntMethod(kNativeUtilsClass, "showLeaderboard", mode);
}

void InvokingJava::openUrl(std::string url) {
    fw::JniStaticMethod m =
        fw::JniHelper::findStaticMethod(kGetJavaInfoClass, "openUrl", "(Ljava/lang/String;)V");
    if (!m) return;
    fw::JniLocalString link(m.env, url.c_str());
    m.env->CallStaticVoidMethod(m.classID, m.methodID, link.get());
    fw::JniHelper::clearException(m.env, "openUrl");
}

std::string InvokingJava::getVersionName() {
    return callStaticStringMethod(kGetJavaInfoClass, "getAppVersionName");
}

void InvokingJava::startMoreGames(int /*unused*/) {
    invokingJaveStaticVoidMethod(kMoreGamesJniClass, "startMoreGameActivity");
}

std::string InvokingJava::JStringToCppString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return std::string();
    // Read as UTF-16 and converted here: every character of a name or a leaderboard text survives
    // (a legacy Chinese code page would drop accented letters and emoji), and the result is plain
    // UTF-8, as the labels expect, rather than the VM's modified form.
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    // The exception check stands first so that it also runs when the characters could not be
    // obtained; testing for null first would skip it and leave the exception pending.
    if (fw::JniHelper::clearException(env, "GetStringChars") || units == nullptr) return std::string();
    // The length is passed because JNI does not promise a terminating zero. The units are copied
    // before the release, after which the pointer is no longer valid.
    std::u16string wide(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length));
    env->ReleaseStringChars(text, units);
    return fw::utf16ToUtf8(wide);
}

jstring InvokingJava::CStringToJString(JNIEnv* env, const char* text) {
    return fw::JniHelper::newString(env, text);
}
