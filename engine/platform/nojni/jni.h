// The Java boundary's types for a build without a JDK (TIDEPOOL_JNI=OFF, the desktop game alone):
// there is never a Java VM, so JniHelper never hands out an environment and none of these
// operations is reached; each one answers "failed" or "nothing" should it be. A build with the JNI
// library uses the JDK's own header instead, and only that build can talk to a real VM.
#pragma once

#include <cstdint>

typedef int32_t jint;
typedef int64_t jlong;
typedef uint8_t jboolean;
typedef uint16_t jchar;
typedef jint jsize;

class _jobject {};
typedef _jobject* jobject;
typedef jobject jclass;
typedef jobject jstring;
typedef jobject jthrowable;
struct _jmethodID;
typedef _jmethodID* jmethodID;

#define JNI_FALSE 0
#define JNI_TRUE 1
#define JNI_OK 0
#define JNI_ERR (-1)
#define JNI_EDETACHED (-2)
#define JNI_VERSION_1_6 0x00010006
#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL

struct JNIEnv {
    jclass FindClass(const char*) { return nullptr; }
    jmethodID GetStaticMethodID(jclass, const char*, const char*) { return nullptr; }
    void CallStaticVoidMethod(jclass, jmethodID, ...) {}
    jint CallStaticIntMethod(jclass, jmethodID, ...) { return 0; }
    jlong CallStaticLongMethod(jclass, jmethodID, ...) { return 0; }
    jboolean CallStaticBooleanMethod(jclass, jmethodID, ...) { return JNI_FALSE; }
    jobject CallStaticObjectMethod(jclass, jmethodID, ...) { return nullptr; }
    void DeleteLocalRef(jobject) {}
    jboolean ExceptionCheck() { return JNI_FALSE; }
    void ExceptionClear() {}
    void ExceptionDescribe() {}
    jsize GetStringLength(jstring) { return 0; }
    const jchar* GetStringChars(jstring, jboolean*) { return nullptr; }
    void ReleaseStringChars(jstring, const jchar*) {}
    jstring NewString(const jchar*, jsize) { return nullptr; }
    jstring NewStringUTF(const char*) { return nullptr; }
};

struct JavaVM {
    jint GetEnv(void**, jint) { return JNI_EDETACHED; }
    jint AttachCurrentThread(void**, void*) { return JNI_ERR; }
    jint DetachCurrentThread() { return JNI_OK; }
};
