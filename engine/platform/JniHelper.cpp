#include "platform/JniHelper.h"

#include <mutex>
#include <set>
#include <utility>

#include "core/Log.h"
#include "text/Utf.h"

namespace fw {

namespace {

JavaVM* g_vm = nullptr;

// Misses are remembered so that a host call polled every frame logs its absence once, not 60 times
// a second. Any thread may look a method up, so the record is locked.
bool firstMiss(const std::string& what) {
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> guard(lock);
    return reported.insert(what).second;
}

// Detaches the thread at its end when getEnv attached it.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// A failed lookup raises NoClassDefFoundError or NoSuchMethodError. It is cleared without the stack
// trace: the miss itself is logged (once) by the caller, and a host without some method is normal.
bool clearLookupException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JniStaticMethod::JniStaticMethod(JNIEnv* env, jclass classID, jmethodID methodID)
    : env(env), classID(classID), methodID(methodID) {}

JniStaticMethod::~JniStaticMethod() {
    reset();
}

JniStaticMethod::JniStaticMethod(JniStaticMethod&& other) noexcept
    : env(other.env), classID(other.classID), methodID(other.methodID) {
    other.env = nullptr;
    other.classID = nullptr;
    other.methodID = nullptr;
}

JniStaticMethod& JniStaticMethod::operator=(JniStaticMethod&& other) noexcept {
    if (this != &other) {
        reset();
        std::swap(env, other.env);
        std::swap(classID, other.classID);
        std::swap(methodID, other.methodID);
    }
    return *this;
}

void JniStaticMethod::reset() {
    if (env != nullptr && classID != nullptr) env->DeleteLocalRef(classID);
    env = nullptr;
    classID = nullptr;
    methodID = nullptr;
}

JniLocalString::JniLocalString(JNIEnv* env, const char* text)
    : env_(env), value_(JniHelper::newString(env, text)) {}

JniLocalString::~JniLocalString() {
    if (env_ != nullptr && value_ != nullptr) env_->DeleteLocalRef(value_);
}

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm;
}

JNIEnv* JniHelper::getEnv() {
    if (g_vm == nullptr) {
        if (firstMiss("<no vm>")) fw::log("JniHelper: no Java VM attached, host calls are unavailable");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED) {
        if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
            t_attachment.vm = g_vm;
            return env;
        }
        fw::log("JniHelper: could not attach this thread to the Java VM");
        return nullptr;
    }
    fw::log("JniHelper: the Java VM refused JNI version 1.6 (status %d)", static_cast<int>(status));
    return nullptr;
}

JniStaticMethod JniHelper::findStaticMethod(const char* classPath, const char* name, const char* signature) {
    if (classPath == nullptr || name == nullptr || signature == nullptr) {
        fw::log("JniHelper: static method lookup without class, name or signature");
        return {};
    }
    JNIEnv* env = getEnv();
    if (env == nullptr) return {};

    jclass classID = env->FindClass(classPath);
    if (clearLookupException(env) || classID == nullptr) {
        if (classID != nullptr) env->DeleteLocalRef(classID);
        if (firstMiss(classPath)) fw::log("JniHelper: class %s not found", classPath);
        return {};
    }
    jmethodID methodID = env->GetStaticMethodID(classID, name, signature);
    if (clearLookupException(env) || methodID == nullptr) {
        env->DeleteLocalRef(classID);
        std::string what = std::string(classPath) + "." + name + signature;
        if (firstMiss(what)) fw::log("JniHelper: static method %s not found", what.c_str());
        return {};
    }
    return JniStaticMethod(env, classID, methodID);
}

bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    // Describe prints the Java stack trace to the platform log before the exception is dropped.
    env->ExceptionDescribe();
    env->ExceptionClear();
    fw::log("JniHelper: Java exception cleared after %s", context != nullptr ? context : "a call");
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const char* text) {
    if (env == nullptr) return nullptr;
    std::u16string units = fw::utf8ToUtf16(text != nullptr ? std::string(text) : std::string());
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    clearException(env, "NewString");
    return result;
}

}  // namespace fw
