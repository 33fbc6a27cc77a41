// The sound of a game handed to the Java host's sound class: every call the audio engine makes
// arrives at the recording TidepoolSound, in order and with its arguments, files named as the host
// finds them in its assets; while the sound switch is off nothing starts, pauses or resumes (the game
// still stops the music when a game is set up, whatever the switch, which silences nothing).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../scenes/SceneTestSupport.h"
#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "Helper.h"
#include "JavaHost.h"
#include "SoundManager.h"
#include "android/HostAudioBackend.h"
#include "audio/AudioEngine.h"

namespace {

std::string drainSound() {
    JNIEnv* env = javahost::env();
    jclass cls = env->FindClass("tidepool/fw/TidepoolSound");
    EXPECT_NE(cls, nullptr);
    jmethodID drain = env->GetStaticMethodID(cls, "drain", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, drain));
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars;
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return out;
}

// Forwards to the host backend and writes down, in the recording host's words, what it forwarded.
class Tee : public fw::AudioBackend {
public:
    explicit Tee(std::vector<std::string>& said) : said_(said) {}
    bool playMusic(const std::string& p, bool loop) override {
        say("playMusic " + asset(p) + " " + (loop ? "true" : "false"));
        return host_.playMusic(p, loop);
    }
    void stopMusic() override { say("stopMusic"), host_.stopMusic(); }
    void pauseMusic() override { say("pauseMusic"), host_.pauseMusic(); }
    void resumeMusic() override { say("resumeMusic"), host_.resumeMusic(); }
    void setMusicVolume(float v) override { say("setMusicVolume " + decimal(v)), host_.setMusicVolume(v); }
    bool playEffect(unsigned id, const std::string& p, bool loop, float v) override {
        say("playEffect " + std::to_string(id) + " " + asset(p) + " " + (loop ? "true " : "false ") + decimal(v));
        return host_.playEffect(id, p, loop, v);
    }
    void stopEffect(unsigned id) override { say("stopEffect " + std::to_string(id)), host_.stopEffect(id); }
    void stopAllEffects() override { say("stopAllEffects"), host_.stopAllEffects(); }
    void pauseAllEffects() override { say("pauseAllEffects"), host_.pauseAllEffects(); }
    void resumeAllEffects() override { say("resumeAllEffects"), host_.resumeAllEffects(); }
    void preloadEffect(const std::string& p) override { say("preloadEffect " + asset(p)), host_.preloadEffect(p); }
    void unloadEffect(const std::string& p) override { say("unloadEffect " + asset(p)), host_.unloadEffect(p); }

private:
    // The name under the asset folder, worked out here independently of the backend.
    static std::string asset(const std::string& full) {
        std::string root = std::string(TIDEPOOL_ASSET_DIR) + "/";
        EXPECT_EQ(full.compare(0, root.size(), root), 0) << full;
        return full.substr(root.size());
    }
    // Java's Float.toString for the volumes the game uses.
    static std::string decimal(float v) {
        std::ostringstream s;
        s << v;
        std::string text = s.str();
        return text.find('.') == std::string::npos ? text + ".0" : text;
    }
    void say(const std::string& line) { said_.push_back(line); }
    std::vector<std::string>& said_;
    fw::HostAudioBackend host_;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += (all.empty() ? "" : "\n") + l;
    return all;
}

class HostSoundTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        ASSERT_NE(javahost::env(), nullptr);
        SceneTest::SetUp();
        fw::AudioEngine::getInstance()->setBackend(std::make_unique<Tee>(said));
        sound = SoundManager::sharedInstance();
        if (!sound->getMusicPlay()) sound->musicOn();
        drainSound();
        said.clear();
    }
    void TearDown() override {
        fw::AudioEngine::getInstance()->useSilentBackend();
        SceneTest::TearDown();
    }
    // A game of classic played by the bot for `seconds`.
    void playFor(float seconds) {
        startGame(2);
        AutoPlayer bot;
        for (int i = 0; i < int(seconds * 60); ++i) {
            bot.tick(scenetest::kFrameSec);
            fw::Director::getInstance().step(scenetest::kFrameSec);
        }
        EXPECT_GT(bot.getMoves(), 3);
    }

    std::vector<std::string> said;
    SoundManager* sound = nullptr;
};

TEST_F(HostSoundTest, aGamesSoundsReachTheHostInTheOrderTheGamePlaysThem) {
    sound->playMenuMusic();
    playFor(15.0f);
    AppDelegate app;
    app.didEnterBackground();
    app.willEnterForeground();
    Helper::pauseGameSound();
    Helper::resumeGameSound();
    std::string heard = drainSound();
    EXPECT_EQ(heard, joined(said));
    for (const char* expected : {"playMusic sounds/TitleMusic/", "playMusic sounds/InGameMusic/",
                                 "playEffect", "sounds/SoundEffect/", "pauseMusic", "resumeMusic"}) {
        EXPECT_NE(heard.find(expected), std::string::npos) << expected << " in:\n" << heard;
    }
    // Going to the background and back, then the host's own pause and resume, in that order.
    EXPECT_NE(heard.find("pauseMusic\nresumeMusic\npauseMusic\nresumeMusic"), std::string::npos) << heard;
}

TEST_F(HostSoundTest, withTheSoundSwitchOffNothingPlaysPausesOrResumes) {
    sound->playMenuMusic();
    sound->musicOff();
    EXPECT_NE(drainSound().find("pauseMusic"), std::string::npos) << "switching off pauses the music";
    playFor(10.0f);
    AppDelegate app;
    app.didEnterBackground();
    app.willEnterForeground();
    Helper::pauseGameSound();
    Helper::resumeGameSound();
    sound->playIngameMusic();
    sound->playEffectMenuBTNHelp();
    std::istringstream heardOff(drainSound());
    std::string line;
    while (std::getline(heardOff, line)) EXPECT_EQ(line, "stopMusic") << "with the switch off";
    sound->musicOn();
    sound->playEffectMenuBTNSound();
    std::string heard = drainSound();
    EXPECT_EQ(heard.rfind("resumeMusic\nplayEffect ", 0), 0u) << heard;
}

}  // namespace
