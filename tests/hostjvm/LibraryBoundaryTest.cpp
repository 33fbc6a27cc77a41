// libtidepool.so loaded into a Java VM the way the app loads it: the recording host classes call its
// native methods, its renderer entries are driven frame by frame, and what it asks of the host is
// read back from the recording. The library keeps its own copy of the game (nothing but the Java
// entry points is exported), so its state is read through the host, its settings store and its
// scene dump. One library per process: it is launched once, and the TV box test comes last
// because a TV box cannot be switched back.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JavaHost.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "SceneJson.h"
#include "Score.h"
#include "UserEncrytionUtil.h"
#include "_Player.h"
#include "platform/FileUtils.h"
#include "platform/JniHelper.h"
#include "store/UserDefault.h"

namespace {

constexpr float kFrameSec = 1.0f / 60.0f;
// The surface: the HD canvas exactly, so view pixels are design points with y turned over.
constexpr int kSurfaceWidth = 640;
constexpr int kSurfaceHeight = 960;

const char* const kRenderer = "tidepool/fw/TidepoolRenderer";
const char* const kNativeUtils = "com/fernwick/Helper/gamecenter/NativeUtils";
const char* const kHelperController = "com/fernwick/Helper/HelperController";

std::string freshFolder(const char* what) {
    std::filesystem::path base = std::filesystem::path(TIDEPOOL_BINARY_DIR) / "test-data";
    std::filesystem::create_directories(base);
    std::string pattern = (base / (std::string(what) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a folder under " << base;
    return pattern;
}

// Calls into Java by class, name and signature; a missing method or a thrown exception fails the test.
class Java {
public:
    explicit Java(JNIEnv* env) : env_(env) {}

    template <class... Args>
    void call(const char* cls, const char* name, const char* signature, Args... args) {
        Target t = find(cls, name, signature);
        if (t.method) env_->CallStaticVoidMethod(t.cls, t.method, args...);
        finish(t, name);
    }
    template <class... Args>
    bool callBool(const char* cls, const char* name, const char* signature, Args... args) {
        Target t = find(cls, name, signature);
        jboolean value = t.method ? env_->CallStaticBooleanMethod(t.cls, t.method, args...) : JNI_FALSE;
        finish(t, name);
        return value == JNI_TRUE;
    }
    template <class... Args>
    std::string callString(const char* cls, const char* name, const char* signature, Args... args) {
        Target t = find(cls, name, signature);
        auto text =
            t.method ? static_cast<jstring>(env_->CallStaticObjectMethod(t.cls, t.method, args...)) : nullptr;
        finish(t, name);
        return text ? utf8(text) : std::string("<null>");
    }
    // A Java string from UTF-8 text (a local reference the VM drops when the test returns to it).
    jstring string(const std::string& text) { return fw::JniHelper::newString(env_, text.c_str()); }

    std::string utf8(jstring text) {
        const jchar* units = env_->GetStringChars(text, nullptr);
        std::u16string wide(reinterpret_cast<const char16_t*>(units), size_t(env_->GetStringLength(text)));
        env_->ReleaseStringChars(text, units);
        env_->DeleteLocalRef(text);
        std::string out;
        // UTF-16 → UTF-8 by hand: the test's copy of the text helpers must not decide what it checks.
        for (size_t i = 0; i < wide.size(); ++i) {
            uint32_t c = wide[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3F));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

private:
    struct Target {
        jclass cls = nullptr;
        jmethodID method = nullptr;
    };
    Target find(const char* cls, const char* name, const char* signature) {
        Target t;
        t.cls = env_->FindClass(cls);
        if (!t.cls) {
            env_->ExceptionClear();
            ADD_FAILURE() << "no class " << cls;
            return t;
        }
        t.method = env_->GetStaticMethodID(t.cls, name, signature);
        if (!t.method) {
            env_->ExceptionClear();
            ADD_FAILURE() << "no method " << cls << "." << name << signature;
        }
        return t;
    }
    void finish(Target& t, const char* name) {
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << name << " threw";
        }
        if (t.cls) env_->DeleteLocalRef(t.cls);
    }
    JNIEnv* env_;
};

// The library under test: this build's, or the one $TIDEPOOL_LIBRARY_UNDER_TEST names (the
// Android configuration's, built without SDL by tests/android/android-library.sh).
std::string libraryPath() {
    const char* other = std::getenv("TIDEPOOL_LIBRARY_UNDER_TEST");
    return other && *other ? other : TIDEPOOL_JNI_LIBRARY;
}

// The library, loaded and launched once for the process.
struct Library {
    static Library& get() {
        static Library* library = new Library();
        return *library;
    }

    Library() : java(javahost::env()) {
        dataDir = freshFolder("library");
        java.call(kRenderer, "load", "(Ljava/lang/String;)V", java.string(libraryPath()));
        handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        java.call(kRenderer, "nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V",
                  java.string(TIDEPOOL_ASSET_DIR), java.string(dataDir));
        java.call(kRenderer, "nativeInit", "(II)V", jint(kSurfaceWidth), jint(kSurfaceHeight));
    }

    void frames(float seconds) {
        for (int i = 0; i < int(std::lround(seconds / kFrameSec)); ++i) {
            java.call(kRenderer, "nativeRenderStep", "(F)V", jfloat(kFrameSec));
        }
    }
    std::unique_ptr<DumpedNode> scene() {
        std::string error;
        auto root = SceneJsonReader::parse(
            java.callString(kRenderer, "nativeDumpScene", "()Ljava/lang/String;"), error);
        EXPECT_NE(root, nullptr) << error;
        return root;
    }
    // Reads the library's settings store (the test's own store is pointed at it for the read).
    template <class F>
    auto stored(F read) {
        fw::UserDefault::setDataDirectory(dataDir);
        auto value = read(fw::UserDefault::getInstance());
        fw::UserDefault::getInstance()->close();
        fw::UserDefault::setDataDirectory(freshFolder("library-reader"));
        return value;
    }
    // Holds host remote key `key` for `seconds`.
    void holdRemoteKey(int key, float seconds) {
        java.call(kHelperController, "clickKeyDown", "(I)V", jint(key));
        frames(seconds);
        java.call(kHelperController, "clickKeyUp", "(I)V", jint(key));
        frames(kFrameSec * 2);
    }
    // Glides the hand onto what `find` picks in the scene (it may move: the menu's ring turns),
    // correcting after every stretch. True when the hand got there.
    bool steerTo(const std::function<const DumpedNode*(const DumpedNode&)>& find) {
        for (int stretch = 0; stretch < 16; ++stretch) {
            std::unique_ptr<DumpedNode> root = scene();
            auto hands = root ? root->byClass("FireTVMenuController") : std::vector<const DumpedNode*>{};
            const DumpedNode* target = root ? find(*root) : nullptr;
            if (hands.size() != 1 || !target) return false;
            const float dx = target->x - hands.front()->x, dy = target->y - hands.front()->y;
            if (std::fabs(dx) < 4.0f && std::fabs(dy) < 4.0f) return true;
            const bool across = std::fabs(dx) >= std::fabs(dy);
            const float distance = std::fabs(across ? dx : dy);
            const int key = across ? (dx > 0 ? 2 : 1) : (dy > 0 ? 3 : 4);
            holdRemoteKey(key, std::max(kFrameSec, std::min(distance / 100.0f, 1.5f)));
        }
        return false;
    }
    // Select pressed and released (host key 5), then a moment for the screen to react.
    void select() {
        holdRemoteKey(5, kFrameSec);
        frames(0.1f);
    }
    void touch(const char* phase, float x, float y) {
        java.call(kRenderer, phase, "(IFF)V", jint(0), jfloat(x), jfloat(float(kSurfaceHeight) - y));
    }

    Java java;
    void* handle = nullptr;
    std::string dataDir;
};

class LibraryBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(javahost::env(), nullptr);
        library = &Library::get();
        ASSERT_NE(library->handle, nullptr) << dlerror();
        javahost::drainCalls();
    }
    Library* library = nullptr;
};

std::vector<std::string> methodsCalled(const std::string& calls) {
    std::vector<std::string> names;
    std::istringstream lines(calls);
    std::string line;
    while (std::getline(lines, line)) names.push_back(line.substr(0, line.find(' ')));
    return names;
}

// A text of the asset pack's English strings, read by the test's own copy of the reader.
std::string localised(const char* key) {
    std::vector<std::string> saved = fw::FileUtils::getInstance()->getSearchPaths();
    fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
    QRNLocalizedString::purgeCachedTables();
    std::string text = QRNLocalizedString::getStringByKey(key);
    fw::FileUtils::getInstance()->setSearchPaths(saved);
    QRNLocalizedString::purgeCachedTables();
    return text;
}

std::string record(const std::string& alias, long long scores, const std::string& id) {
    _Player p;
    p.alias = alias;
    p.scores = scores;
    p.playerID = id;
    p.photo = 3;
    p.level = 4;
    p.title = "T";
    return PlayerToString(p);
}

std::vector<std::string> storedAliases(Library& library, int mode) {
    return library.stored([mode](fw::UserDefault* store) {
        std::vector<std::string> out;
        for (int place = 1; place <= 9; ++place)
            out.push_back(store->getStringForKey(Players::keyFor(mode, place, 4), ""));
        return out;
    });
}

}  // namespace

TEST_F(LibraryBoundaryTest, everyEntryPointIsExportedUnderItsJavaNameAndTheGameStaysPrivate) {
    struct Entry {
        const char* javaClass;
        const char* method;
    };
    const Entry entries[] = {
        {"com/ripples/util/swarm/SwarmHelper", "updateLocalPlayerScorces"},
        {"com/fernwick/Helper/gamecenter/NativeUtils", "updateLocalPlayerScorces"},
        {"com/ripples/util/swarm/SwarmHelper", "setLocalIDAndAddLoadingBar"},
        {"com/fernwick/Helper/gamecenter/NativeUtils", "setLocalIDAndAddLoadingBar"},
        {"com/ripples/util/swarm/SwarmHelper", "getWelcomeString"},
        {"com/ripples/util/swarm/RipplesScore", "getPlayerDataSplitString"},
        {"com/fernwick/Helper/gamecenter/RipplesScoreGoogle", "getPlayerDataSplitString"},
        {"com/ripples/util/swarm/RipplesScore", "getPlayerInfoSplitString"},
        {"com/fernwick/Helper/gamecenter/RipplesScoreGoogle", "getPlayerInfoSplitString"},
        {"com/ripples/util/admob/Banner", "clickVSAdBannerDo"},
        {"com/ripples/util/admob/Interstitial", "goIngame"},
        {"com/ripples/util/admob/Interstitial", "clickInterstitialDo"},
        {"com/ripples/util/admob/Interstitial", "getInterstitialSuccessful"},
        {"com/ripples/util/admob/Interstitial", "onReceivedAd"},
        {"com/ripples/util/admob/BannerPopup", "clickAdPopupDo"},
        {"com/fernwick/Helper/ADs/MultiAds", "clickAD"},
        {"com/fernwick/Helper/ADs/MultiAds", "showFullScreenSuccess"},
        {"com/fernwick/Helper/ADs/MultiAds", "closeFullScene"},
        {"com/wobbet/multiAds/CallBackFromJava", "callbackClickAd"},
        {"com/wobbet/multiAds/CallBackFromJava", "loadAdFailed"},
        {"com/wobbet/multiAds/CallBackFromJava", "changeUIAfterRemoveInterstitialNative"},
        {"com/wobbet/multiAds/CallBackFromJava", "changeUIAfterClickedAdBanner"},
        {"com/fernwick/ripples/Ripples", "canShowGMG"},
        {"com/fernwick/ripples/Ripples", "addRunTimes"},
        {"com/fernwick/Helper/HelperController", "pauseGameSound"},
        {"com/fernwick/Helper/HelperController", "resumeGameSound"},
        {"com/fernwick/Helper/HelperController", "setAndroidTV"},
        {"com/fernwick/Helper/HelperController", "getEnableAATKit"},
        {"com/fernwick/Helper/HelperController", "clickKeyDown"},
        {"com/fernwick/Helper/HelperController", "clickKeyUp"},
    };
    for (const Entry& e : entries) {
        std::string symbol = std::string("Java_") + e.javaClass + "_" + e.method;
        for (char& c : symbol) {
            if (c == '/') c = '_';
        }
        EXPECT_NE(dlsym(library->handle, symbol.c_str()), nullptr) << symbol;
    }
    // The load hook records the VM and asks for JNI 1.4.
    using OnLoad = jint (*)(JavaVM*, void*);
    auto onLoad = reinterpret_cast<OnLoad>(dlsym(library->handle, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    EXPECT_EQ(onLoad(fw::JniHelper::getJavaVM(), nullptr), JNI_VERSION_1_4);
    // The framework and the game are not visible from outside.
    EXPECT_EQ(dlsym(library->handle, "_ZN2fw8Director11getInstanceEv"), nullptr);
    EXPECT_EQ(dlsym(library->handle, "_ZN5Score11sharedScoreEv"), nullptr);
}

TEST_F(LibraryBoundaryTest, separatorsWelcomeTextAndSwitchesComeFromTheGame) {
    Java& java = library->java;
    for (const char* cls :
         {"com/ripples/util/swarm/RipplesScore", "com/fernwick/Helper/gamecenter/RipplesScoreGoogle"}) {
        EXPECT_EQ(java.callString(cls, "getPlayerDataSplitString", "()Ljava/lang/String;"),
                  kPlayerDataSplitString);
        EXPECT_EQ(java.callString(cls, "getPlayerInfoSplitString", "()Ljava/lang/String;"),
                  kPlayerInfoSplitString);
    }
    const std::string welcome = localised("SWARM_WELCOME_STRING");
    ASSERT_FALSE(welcome.empty());
    EXPECT_EQ(
        java.callString("com/ripples/util/swarm/SwarmHelper", "getWelcomeString", "()Ljava/lang/String;"),
        welcome);
    EXPECT_FALSE(java.callBool(kHelperController, "getEnableAATKit", "()Z"));
    // More games are offered once the app has run more than five times.
    const auto runs = [this] {
        return library->stored([](fw::UserDefault* s) { return s->getIntegerForKey("runAppTimes", 0); });
    };
    const int64_t before = runs();
    while (runs() < 5) java.call("com/fernwick/ripples/Ripples", "addRunTimes", "()V");
    EXPECT_GE(runs(), before);
    EXPECT_FALSE(java.callBool("com/fernwick/ripples/Ripples", "canShowGMG", "()Z"));
    java.call("com/fernwick/ripples/Ripples", "addRunTimes", "()V");
    EXPECT_EQ(runs(), 6);
    EXPECT_TRUE(java.callBool("com/fernwick/ripples/Ripples", "canShowGMG", "()Z"));
    EXPECT_EQ(javahost::drainCalls(), "");
}

TEST_F(LibraryBoundaryTest, hostScoresMergeForTheCurrentModeOnlyAndNamesKeepTheirLetters) {
    Java& java = library->java;
    java.call(kNativeUtils, "setRetrieveDataState", "(I)V", jint(4));
    javahost::drainCalls();
    const std::vector<std::string> mode0 = storedAliases(*library, 0);
    const std::vector<std::string> mode3 = storedAliases(*library, 3);

    // No mode was chosen on the menu yet: the current mode is 0, so mode 3's scores change nothing.
    java.call(kNativeUtils, "updateLocalPlayerScorces", "(Ljava/lang/String;)V",
              java.string(record("Elsewhere", 5000000, "g:else") + "3"));
    EXPECT_EQ(javahost::drainCalls(), "");
    EXPECT_EQ(storedAliases(*library, 3), mode3);
    EXPECT_EQ(storedAliases(*library, 0), mode0);

    // Mode 0's scores are merged and stored, with every letter of the names intact.
    const std::string jose = "Jos\xC3\xA9";
    const std::string fish = "Zo\xC3\xAB \xF0\x9F\x90\xA0";
    java.call(kNativeUtils, "updateLocalPlayerScorces", "(Ljava/lang/String;)V",
              java.string(record(jose, 2, "g:jose") + "0"));
    EXPECT_EQ(javahost::drainCalls(), "setRetrieveDataState 1");
    java.call(kNativeUtils, "setRetrieveDataState", "(I)V", jint(4));
    java.call("com/ripples/util/swarm/SwarmHelper", "updateLocalPlayerScorces", "(Ljava/lang/String;)V",
              java.string(record(jose, 2, "g:jose") + record(fish, 1, "g:zoe") + "0"));
    EXPECT_EQ(methodsCalled(javahost::drainCalls()),
              (std::vector<std::string>{"setRetrieveDataState", "setRetrieveDataState"}));
    const std::vector<std::string> merged = storedAliases(*library, 0);
    EXPECT_NE(std::find(merged.begin(), merged.end(), jose), merged.end())
        << ::testing::PrintToString(merged);
    EXPECT_NE(std::find(merged.begin(), merged.end(), fish), merged.end())
        << ::testing::PrintToString(merged);
}

// A host record carrying the local mark is somebody else's: it is stored without an id, so only the
// local entry carries the mark and a later load without sign-in still finds the player, not them.
TEST_F(LibraryBoundaryTest, aHostRecordWithTheLocalMarkIsNotThePlayer) {
    Java& java = library->java;
    struct Place {
        std::string alias, id;
        long long scores;
    };
    auto places = [&] {
        return library->stored([](fw::UserDefault* store) {
            std::vector<Place> out;
            for (int place = 1; place <= 9; ++place) {
                out.push_back({store->getStringForKey(Players::keyFor(0, place, 4), ""),
                               store->getStringForKey(Players::keyFor(0, place, 5), ""),
                               static_cast<long long>(store->getIntegerForKey(Players::keyFor(0, place, 3), -1))});
            }
            return out;
        });
    };
    auto marked = [](const std::vector<Place>& list) {
        std::vector<Place> out;
        for (const Place& p : list)
            if (p.id == Players::kLocalPlayerMark) out.push_back(p);
        return out;
    };
    // A record of a real rival first, so that the list of mode 0 is loaded and stored.
    java.call(kNativeUtils, "setRetrieveDataState", "(I)V", jint(4));
    java.call(kNativeUtils, "updateLocalPlayerScorces", "(Ljava/lang/String;)V",
              java.string(record("Rival", 3, "g:rival") + "0"));
    const std::vector<Place> before = marked(places());
    ASSERT_EQ(before.size(), 1u) << "the local entry of the list the game made";

    java.call(kNativeUtils, "setRetrieveDataState", "(I)V", jint(4));
    javahost::drainCalls();
    java.call(kNativeUtils, "updateLocalPlayerScorces", "(Ljava/lang/String;)V",
              java.string(record("Stranger", 9000000, Players::kLocalPlayerMark) + "0"));
    EXPECT_EQ(javahost::drainCalls(), "setRetrieveDataState 1");

    const std::vector<Place> after = places();
    const std::vector<Place> marks = marked(after);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].alias, before[0].alias) << "the local player is still the player";
    EXPECT_EQ(marks[0].scores, before[0].scores);
    auto stranger = std::find_if(after.begin(), after.end(), [](const Place& p) { return p.alias == "Stranger"; });
    ASSERT_NE(stranger, after.end()) << "the record itself is kept";
    EXPECT_EQ(stranger->id, "");
    EXPECT_EQ(stranger->scores, 9000000);
}

// A frame time that is no time (NaN, negative, infinite: a host's clock gone wrong) steps nothing;
// a real one moves the scene on.
TEST_F(LibraryBoundaryTest, aFrameTimeThatIsNoTimeStepsNothing) {
    Java& java = library->java;
    auto dump = [&] { return java.callString(kRenderer, "nativeDumpScene", "()Ljava/lang/String;"); };
    library->frames(0.1f);
    const std::string before = dump();
    for (float bad : {std::nanf(""), -1.0f, -kFrameSec, HUGE_VALF, -HUGE_VALF}) {
        for (int i = 0; i < 10; ++i) java.call(kRenderer, "nativeRenderStep", "(F)V", jfloat(bad));
    }
    EXPECT_TRUE(dump() == before) << "the scene moved on a frame of no time";
    for (int i = 0; i < 50; ++i) java.call(kRenderer, "nativeRenderStep", "(F)V", jfloat(0.25f));
    EXPECT_FALSE(dump() == before) << "twelve seconds of real frames change the scene";
}

TEST_F(LibraryBoundaryTest, aClickedAdvertPaysAThousandCoinsOnceAndHidesAdvertsForGood) {
    Java& java = library->java;
    const auto coins = [this] {
        return library->stored([](fw::UserDefault* s) { return s->getIntegerForKey(Score::COINS_KEY, -1); });
    };
    const auto hidden = [this] {
        return library->stored([](fw::UserDefault* s) { return s->getBoolForKey("AdmobHidden", false); });
    };
    ASSERT_FALSE(hidden());
    // A player who never had a balance stored starts with the new player's coins.
    const int64_t before = coins() == -1 ? int64_t(Score::NEW_PLAYER_COINS) : coins();
    java.call("com/ripples/util/admob/Banner", "clickVSAdBannerDo", "()V");
    EXPECT_EQ(coins(), before + 1000);
    EXPECT_TRUE(hidden());
    // Every later click, whichever report brings it, pays nothing more.
    java.call("com/ripples/util/admob/Banner", "clickVSAdBannerDo", "()V");
    java.call("com/wobbet/multiAds/CallBackFromJava", "callbackClickAd", "()V");
    java.call("com/ripples/util/admob/BannerPopup", "clickAdPopupDo", "()V");
    java.call("com/ripples/util/admob/Interstitial", "clickInterstitialDo", "()V");
    EXPECT_EQ(coins(), before + 1000);
    EXPECT_TRUE(hidden());
    // With no interstitial screen up, the full-screen reports are late and answered no.
    EXPECT_FALSE(java.callBool("com/ripples/util/admob/Interstitial", "onReceivedAd", "()Z"));
    java.call("com/wobbet/multiAds/CallBackFromJava", "loadAdFailed", "(I)V", jint(0));
    java.call("com/wobbet/multiAds/CallBackFromJava", "changeUIAfterClickedAdBanner", "()V");
    EXPECT_EQ(javahost::drainCalls(), "");
}

TEST_F(LibraryBoundaryTest, goingToTheBackgroundAndBackMakesTheSixReminderCallsInOrder) {
    Java& java = library->java;
    java.call(kRenderer, "nativeOnPause", "()V");
    const std::string scheduled = javahost::drainCalls();
    java.call(kRenderer, "nativeOnPause", "()V");  // reported twice: nothing more
    EXPECT_EQ(javahost::drainCalls(), "");
    java.call(kRenderer, "nativeOnResume", "()V");
    const std::string cancelled = javahost::drainCalls();
    EXPECT_EQ(methodsCalled(scheduled),
              (std::vector<std::string>{"notifycation", "setNotifyMessages", "setNotifyTime"}));
    EXPECT_EQ(methodsCalled(cancelled),
              (std::vector<std::string>{"cancelNotification", "setNotifyMessages", "setNotifyTime"}));
    const std::string days = localised("Inactive1Days") + "|" + localised("Inactive3Days") + "|" +
                             localised("Inactive7Days") + "|" + localised("Inactive14Days");
    EXPECT_NE(scheduled.find("setNotifyMessages " + days + "\n"), std::string::npos) << scheduled;
    EXPECT_NE(scheduled.find("setNotifyTime 86400 259200 604800 1209600"), std::string::npos) << scheduled;
    // The host's own pause and resume of the sound leave the reminders alone.
    java.call(kHelperController, "pauseGameSound", "()V");
    java.call(kHelperController, "resumeGameSound", "()V");
    EXPECT_EQ(javahost::drainCalls(), "");
}

TEST_F(LibraryBoundaryTest, aSecondSurfaceAfterTheContextCameBackRelaunchesNothing) {
    Java& java = library->java;
    const std::string before = java.callString(kRenderer, "nativeDumpScene", "()Ljava/lang/String;");
    // The library logs to the process's stderr: caught in a file for the length of the call.
    const std::string logPath = freshFolder("library-log") + "/stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    java.call(kRenderer, "nativeInit", "(II)V", jint(kSurfaceWidth), jint(kSurfaceHeight));
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(logPath);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("GL context recreated"), std::string::npos) << logged;
    EXPECT_EQ(java.callString(kRenderer, "nativeDumpScene", "()Ljava/lang/String;"), before)
        << "no game code ran";
    EXPECT_EQ(javahost::drainCalls(), "");
}

TEST_F(LibraryBoundaryTest, theLibrarysSoundGoesToTheHostSoundClassAndFollowsItsLifecycle) {
    Java& java = library->java;
    library->frames(8.0f);  // splash and waiting scene: the menu's title music has started
    const std::string launched = java.callString("tidepool/fw/TidepoolSound", "drain", "()Ljava/lang/String;");
    EXPECT_NE(launched.find("setMusicVolume 1.0\nplayMusic sounds/TitleMusic/"), std::string::npos) << launched;
    EXPECT_NE(launched.find(".ogg true"), std::string::npos) << "the title music loops: " << launched;
    java.call(kRenderer, "nativeOnPause", "()V");
    java.call(kRenderer, "nativeOnResume", "()V");
    java.call(kHelperController, "pauseGameSound", "()V");
    java.call(kHelperController, "resumeGameSound", "()V");
    EXPECT_EQ(java.callString("tidepool/fw/TidepoolSound", "drain", "()Ljava/lang/String;"),
              "pauseMusic\nresumeMusic\npauseMusic\nresumeMusic");
    javahost::drainCalls();
}

// A host that breaks the threading rule: eight threads of its own call every entry point at random
// for three seconds while the frames run. Nothing crashes (scripts/soak runs this in the sanitizer
// build too), the answers stay right, and every call posted to the renderer's thread takes effect
// exactly once. Its calls make the library a TV box, so it runs just before the TV test.
TEST_F(LibraryBoundaryTest, entryPointsCalledFromEightHostThreadsAtOnceAllTakeEffectOnce) {
    Java& java = library->java;
    // The empty scores string of the current mode sets the retrieve state once a call.
    java.call(kNativeUtils, "setRetrieveDataState", "(I)V", jint(4));
    javahost::drainCalls();
    std::string emptyScores;
    for (int mode = 0; mode < 5 && emptyScores.empty(); ++mode) {
        java.call(kNativeUtils, "updateLocalPlayerScorces", "(Ljava/lang/String;)V", java.string(std::to_string(mode)));
        if (javahost::drainCalls() == "setRetrieveDataState 1") emptyScores = std::to_string(mode);
    }
    ASSERT_FALSE(emptyScores.empty());
    auto runTimes = [&] {
        return library->stored([](fw::UserDefault* store) { return store->getIntegerForKey("runAppTimes", 0); });
    };
    const int64_t runTimesBefore = runTimes();

    const char* const kStorm = "tidepool/host/EntryStorm";
    java.call(kStorm, "start", "(IJLjava/lang/String;)V", jint(8), jlong(15), java.string(emptyScores));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int frames = 0;
    while (std::chrono::steady_clock::now() < until) {
        java.call(kRenderer, "nativeRenderStep", "(F)V", jfloat(kFrameSec));
        ++frames;
    }
    const std::string report = java.callString(kStorm, "stop", "()Ljava/lang/String;");
    // What is still posted runs at the start of the next frame.
    java.call(kRenderer, "nativeOnResume", "()V");
    library->frames(kFrameSec * 2);
    const std::string calls = javahost::drainCalls();

    long long callCount = 0, runTimesAdded = 0, scoresDelivered = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "calls %lld runTimes %lld scores %lld", &callCount, &runTimesAdded,
                          &scoresDelivered),
              3)
        << report;
    EXPECT_EQ(report.find("failure"), std::string::npos) << report;
    EXPECT_GT(callCount, 1000) << report;
    EXPECT_GT(frames, 10) << "frames ran all along";
    EXPECT_EQ(runTimes() - runTimesBefore, runTimesAdded) << report;
    int retrieveStates = 0;
    std::istringstream lines(calls);
    for (std::string line; std::getline(lines, line);) retrieveStates += line == "setRetrieveDataState 1";
    EXPECT_EQ(retrieveStates, scoresDelivered) << report;
    EXPECT_NE(library->scene(), nullptr) << "the game still runs";
}

// Last: it makes the library a TV box for the rest of the process.
TEST_F(LibraryBoundaryTest,
       onATvBoxTheRemotePlaysFromThePrivacyPanelToTheVersusScreenAndNoRemindersAreHandled) {
    Java& java = library->java;
    java.call(kHelperController, "setAndroidTV", "()V");
    java.call(kRenderer, "nativeOnPause", "()V");
    java.call(kRenderer, "nativeOnResume", "()V");
    EXPECT_EQ(javahost::drainCalls(), "");
    EXPECT_TRUE(java.callBool(kRenderer, "nativeKeyDown", "(I)Z", jint(4)));    // Back is the game's
    EXPECT_FALSE(java.callBool(kRenderer, "nativeKeyDown", "(I)Z", jint(66)));  // Enter is not
    java.call(kRenderer, "nativeKeyUp", "(I)Z", jint(4));

    // Splash, waiting scene, then the main menu with the privacy panel over it.
    const DumpedNode* panel = nullptr;
    std::unique_ptr<DumpedNode> root;
    for (int second = 0; second < 15 && !panel; ++second) {
        library->frames(1.0f);
        root = library->scene();
        auto panels = root ? root->byClass("PolicyPanel") : std::vector<const DumpedNode*>{};
        panel = panels.empty() ? nullptr : panels.front();
    }
    ASSERT_NE(panel, nullptr) << "no privacy panel on the menu";
    library->frames(1.0f);
    root = library->scene();
    // The splash may have offered more games (when another test ran the app often enough).
    javahost::drainCalls();
    auto hands = root->byClass("FireTVMenuController");
    ASSERT_EQ(hands.size(), 1u) << "the menu of a TV box has one remote cursor";
    const DumpedNode* ok = nullptr;
    const DumpedNode* link = nullptr;
    for (const DumpedNode* item : root->byClass("PolicyPanel").front()->findAll([](const DumpedNode& n) {
             return n.className.find("MenuItem") != std::string::npos;
         })) {
        const bool inLink = item->parent && item->parent->className == "MenuLabelTouched";
        if (!inLink && item->tag == 1) ok = item;
        if (inLink && !link) link = item;
    }
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(link, nullptr);

    // A touch through the renderer entries on the link opens the policy page; the panel stays.
    library->touch("nativeTouchesBegin", link->x, link->y);
    library->frames(kFrameSec * 2);
    library->touch("nativeTouchesEnd", link->x, link->y);
    library->frames(kFrameSec * 2);
    EXPECT_EQ(methodsCalled(javahost::drainCalls()), (std::vector<std::string>{"openUrl"}));
    EXPECT_FALSE(library->scene()->byClass("PolicyPanel").empty());

    // The hand glides onto OK with the remote's arrows (host keys 1 left, 2 right, 3 up, 4 down).
    const DumpedNode* hand = hands.front();
    const float dx = ok->x - hand->x, dy = ok->y - hand->y;
    if (std::fabs(dx) > 2.0f) library->holdRemoteKey(dx > 0 ? 2 : 1, std::fabs(dx) / 100.0f);
    if (std::fabs(dy) > 2.0f) library->holdRemoteKey(dy > 0 ? 3 : 4, std::fabs(dy) / 100.0f);
    root = library->scene();
    ASSERT_FALSE(root->byFrame("fireTV/hand2.png").empty()) << "the hand lights up over OK";
    EXPECT_EQ(javahost::drainCalls(), "") << "moving the hand presses nothing";
    // Select pressed and released (host key 5) presses OK.
    library->holdRemoteKey(5, kFrameSec);
    library->frames(0.2f);
    root = library->scene();
    EXPECT_TRUE(root->byClass("PolicyPanel").empty());
    EXPECT_EQ(library->stored(
                  [](fw::UserDefault* s) { return UserEncrytionUtil::getIntegerForKey(s, "policyKey", ""); }),
              1);
    EXPECT_EQ(javahost::drainCalls(), "");

    // The line mode's list as stored by an earlier run: eight rivals above the local player, who
    // reached level 12.
    library->stored([](fw::UserDefault* s) {
        fw::UserDefault::Transaction together(*s);
        for (int place = 1; place <= 9; ++place) {
            const bool local = place == 9;
            s->setIntegerForKey(Players::keyFor(3, place, 1).c_str(), local ? 2 : place);
            s->setIntegerForKey(Players::keyFor(3, place, 2).c_str(), local ? 12 : 20 - place);
            s->setIntegerForKey(Players::keyFor(3, place, 3).c_str(), local ? 100 : 100000 - place * 1000);
            s->setStringForKey(Players::keyFor(3, place, 4).c_str(),
                               local ? "You" : "Rival " + std::to_string(place));
            s->setStringForKey(Players::keyFor(3, place, 5).c_str(),
                               local ? Players::kLocalPlayerMark : "r" + std::to_string(place));
            s->setStringForKey(Players::keyFor(3, place, 6).c_str(), "T");
        }
        return 0;
    });
    java.call(kNativeUtils, "setRetrieveDataState", "(I)V", jint(1));
    javahost::drainCalls();

    // The hand catches the line button on the turning ring; select chooses the mode.
    const auto frameShown = [](const char* frame) {
        return [frame](const DumpedNode& root) -> const DumpedNode* {
            for (const DumpedNode* n : root.byFrame(frame)) {
                if (!n->shown()) continue;
                // A button's picture sits at its corner; the button itself is placed by its centre.
                return n->parent && n->parent->className == "MenuItemSprite" ? n->parent : n;
            }
            return nullptr;
        };
    };
    ASSERT_TRUE(library->steerTo(frameShown("btn_line.png")));
    library->select();
    EXPECT_EQ(javahost::drainCalls(), "getScoresFormGooglePlay 3");
    const DumpedNode* versus = nullptr;
    for (int second = 0; second < 10 && !versus; ++second) {
        library->frames(1.0f);
        root = library->scene();
        auto screens = root->byClass("StartGame");
        versus = screens.empty() ? nullptr : screens.front();
    }
    ASSERT_NE(versus, nullptr) << "the waiting scene opens the versus screen";
    library->frames(1.0f);
    javahost::drainCalls();

    // Select pressed and released over the leaderboard button reach the versus screen as a touch
    // beginning and ending at the hand.
    ASSERT_TRUE(library->steerTo(frameShown("PlayButton.png")));
    EXPECT_EQ(javahost::drainCalls(), "");
    library->select();
    EXPECT_EQ(javahost::drainCalls(), "showLeaderboard 3");

    // The local portrait opens the portrait panel; portrait 7, then OK, reports the score again
    // with the tag of level 12 and portrait 7.
    ASSERT_TRUE(library->steerTo(frameShown("head_you_2.png")));
    library->select();
    ASSERT_FALSE(library->scene()->byFrame("choose_head.png").empty()) << "the portrait panel opens";
    ASSERT_TRUE(library->steerTo(frameShown("head_you_7_small.png")));
    library->select();
    ASSERT_TRUE(library->steerTo(frameShown("btn_ok.png")));
    library->select();
    EXPECT_EQ(javahost::drainCalls(), "submitScore 3 100 1207");
    EXPECT_TRUE(library->scene()->byFrame("choose_head.png").empty()) << "OK closes the panel";
}
