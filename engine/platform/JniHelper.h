// Finding and calling static Java methods of the host app. With no Java VM recorded every lookup
// fails quietly (one log line per missing method) and callers return their "unavailable" value.
#pragma once

#include <jni.h>

#include <string>

namespace fw {

// A static method found by JniHelper::findStaticMethod: the calling thread's environment, its class
// (a local reference, deleted when this object goes away) and the method id. Empty (false) when the
// lookup failed. Move-only.
class JniStaticMethod {
public:
    JniStaticMethod() = default;
    JniStaticMethod(JNIEnv* env, jclass classID, jmethodID methodID);
    ~JniStaticMethod();
    JniStaticMethod(JniStaticMethod&& other) noexcept;
    JniStaticMethod& operator=(JniStaticMethod&& other) noexcept;
    JniStaticMethod(const JniStaticMethod&) = delete;
    JniStaticMethod& operator=(const JniStaticMethod&) = delete;

    explicit operator bool() const { return methodID != nullptr; }

    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

private:
    void reset();
};

// A local reference to a Java string made for one call, deleted when this object goes away.
class JniLocalString {
public:
    // Builds the string from UTF-8 `text` (null gives an empty string); see JniHelper::newString.
    JniLocalString(JNIEnv* env, const char* text);
    ~JniLocalString();
    JniLocalString(const JniLocalString&) = delete;
    JniLocalString& operator=(const JniLocalString&) = delete;

    jstring get() const { return value_; }

private:
    JNIEnv* env_;
    jstring value_;
};

class JniHelper {
public:
    // Records the VM the host runs (from the library's load hook); null forgets it. Main thread only.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's JNI environment, attaching the thread to the VM when it is not yet
    // (it is detached again when the thread ends). Null when no VM is recorded or attaching fails.
    static JNIEnv* getEnv();

    // Looks up the static method `name` with JNI `signature` on the class at `classPath`
    // ("com/example/Thing") through the calling thread's class loader: the game's thread is a Java
    // thread and sees the app's classes; a thread attached here sees only the system class path.
    // Empty result when there is no VM, class or method; the miss is logged once per method and the
    // Java exception the failed lookup raised is cleared.
    static JniStaticMethod findStaticMethod(const char* classPath, const char* name, const char* signature);

    // Clears a pending Java exception after a lookup or call and logs it with `context`; true when
    // there was one. Safe with a null env.
    static bool clearException(JNIEnv* env, const char* context);

    // A Java string from UTF-8 bytes, decoded to UTF-16 (malformed bytes become U+FFFD): text with
    // characters beyond 16 bits or broken bytes never reaches the VM as invalid modified UTF-8,
    // which a checking VM aborts on. Null text gives an empty string. The result is a local reference.
    static jstring newString(JNIEnv* env, const char* text);
};

}  // namespace fw
