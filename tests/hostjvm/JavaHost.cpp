#include "JavaHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/JniHelper.h"
#include "text/Utf.h"

// The VM lives until the process exits and keeps what it allocated (class data, method caches)
// to the end: in sanitizer builds that is not a leak of ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace javahost {

JNIEnv* env() {
    static JavaVM* vm = nullptr;
    if (vm == nullptr) {
        std::string classPath = std::string("-Djava.class.path=") + TIDEPOOL_HOST_CLASSPATH;
        JavaVMOption options[3];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xmx64m");
        options[2].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* created = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK) {
            ADD_FAILURE() << "the Java VM did not start";
            std::abort();
        }
        fw::JniHelper::setJavaVM(vm);
    }
    return fw::JniHelper::getEnv();
}

std::string drainCalls() {
    env();
    fw::JniStaticMethod m =
        fw::JniHelper::findStaticMethod("tidepool/host/HostLog", "drain", "()Ljava/lang/String;");
    if (!m) return "<no host log>";
    auto text = static_cast<jstring>(m.env->CallStaticObjectMethod(m.classID, m.methodID));
    // Read as UTF-16 and converted here: the VM's own UTF-8 form writes characters beyond 16 bits
    // as two encoded surrogates.
    const jchar* units = m.env->GetStringChars(text, nullptr);
    std::u16string wide(reinterpret_cast<const char16_t*>(units),
                        static_cast<size_t>(m.env->GetStringLength(text)));
    m.env->ReleaseStringChars(text, units);
    std::string result = fw::utf16ToUtf8(wide);
    m.env->DeleteLocalRef(text);
    return result;
}

void configureGameService(bool signedIn, const std::string& playerID) {
    env();
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod("com/fernwick/Helper/gamecenter/NativeUtils",
                                                            "configure", "(ZLjava/lang/String;)V");
    ASSERT_TRUE(m);
    fw::JniLocalString id(m.env, playerID.c_str());
    m.env->CallStaticVoidMethod(m.classID, m.methodID, signedIn ? JNI_TRUE : JNI_FALSE, id.get());
}

void throwOnNextStateRead() {
    env();
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod("com/fernwick/Helper/gamecenter/NativeUtils",
                                                            "throwOnNextStateRead", "()V");
    ASSERT_TRUE(m);
    m.env->CallStaticVoidMethod(m.classID, m.methodID);
}

}  // namespace javahost
