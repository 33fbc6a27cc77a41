#include "MultiAdsPlatformIndependent.h"

#include "InvokingJava.h"
#include "platform/JniHelper.h"

namespace {

bool g_adTypesSetUp = false;

// Every controller learns its own type once, before any of them shows an advert. Without a host
// there is nothing to tell yet, so the set-up waits for a VM.
void setUpAdTypesOnce() {
    if (g_adTypesSetUp || fw::JniHelper::getJavaVM() == nullptr) return;
    g_adTypesSetUp = true;
    for (int type : {0, 5, 3, 2}) {
        invokingJavaStaticVoidIntMethod(MultiAdsPlatformIndependent::controllerClass(type), "setAdType",
                                        type);
    }
}

}  // namespace

const char* MultiAdsPlatformIndependent::controllerClass(int type) {
    switch (type) {
        case 0:
            return "com/wobbet/multiAds/appLovin/AppLovinController";
        case 2:
            return "com/wobbet/multiAds/amazonMobileAds/AmazonMobileAdsController";
        case 3:
            return "com/wobbet/multiAds/appFlood/AppFloodController";
        case 5:
            return "com/wobbet/multiAds/admob/AdmobController";
        default:
            return nullptr;
    }
}

bool MultiAdsPlatformIndependent::isAdTypeSetUp() {
    return g_adTypesSetUp;
}

bool MultiAdsPlatformIndependent::showInterstitial(int type) {
    const char* javaClass = controllerClass(type);
    if (javaClass == nullptr) return false;
    setUpAdTypesOnce();
    // Looked up here rather than through the plain call helper: the interstitial screen needs to
    // know whether any advert can come at all.
    fw::JniStaticMethod m = fw::JniHelper::findStaticMethod(javaClass, "showInterstitial", "()V");
    if (!m) return false;
    m.env->CallStaticVoidMethod(m.classID, m.methodID);
    return !fw::JniHelper::clearException(m.env, "showInterstitial");
}

void MultiAdsPlatformIndependent::showAdBanner(int type, int position) {
    const char* javaClass = controllerClass(type);
    if (javaClass == nullptr) return;
    setUpAdTypesOnce();
    invokingJavaStaticVoidIntMethod(javaClass, "showAdBanner", position);
}

void MultiAdsPlatformIndependent::removeAdBanner(int type) {
    const char* javaClass = controllerClass(type);
    if (javaClass == nullptr) return;
    invokingJaveStaticVoidMethod(javaClass, "removeAdBanner");
}

int MultiAdsPlatformIndependent::getAdBannerHeight(int type) {
    const char* javaClass = controllerClass(type);
    if (javaClass == nullptr) return 0;
    return invokingJavaStaticIntMethod(javaClass, "getAdBannerHeight");
}
