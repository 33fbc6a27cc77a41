/*
 * Checks the audio engine through a backend that plays nothing and records the calls it receives.
 * The engine is a shared instance, so each test starts with silentEngine(), which installs that
 * backend, sets the volumes and empties the record. Requests pass through the path resolver first,
 * and what reaches the backend is compared call by call.
 */
#include "audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Log.h"

using fw::AudioCall;
using fw::AudioEngine;

namespace {

// A silent engine whose files all exist except those named "missing…".
fw::SilentAudioBackend* silentEngine() {
    AudioEngine* engine = AudioEngine::getInstance();
    auto* silent = engine->useSilentBackend();
    // An empty result tells the engine that the file does not exist. Other names gain a prefix,
    // which lets the tests see that the resolved path was passed on.
    engine->setPathResolver([](const std::string& path) {
        return path.rfind("missing", 0) == 0 ? std::string() : "/assets/" + path;
    });
    // Volumes outlast a test in the shared engine, so they are reset here, before clear() wipes
    // any calls this makes from the record.
    engine->setBackgroundMusicVolume(1.0f);
    engine->setEffectsVolume(1.0f);
    silent->clear();
    return silent;
}

}  // namespace

TEST(AudioEngineTest, silentBackendRecordsMusicCallsWithResolvedPaths) {
    auto* silent = silentEngine();
    AudioEngine* engine = AudioEngine::getInstance();
    engine->playBackgroundMusic("sounds/TitleMusic/a.ogg", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    // 1.0 - 0.25 gives the 0.75 in the list below.
    engine->setBackgroundMusicVolume(engine->getBackgroundMusicVolume() - 0.25f);
    engine->setBackgroundMusicVolume(7.0f);  // clamped
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());

    // The isBackgroundMusicPlaying() queries leave no entry, and fields a call does not use stay
    // empty or zero.
    std::vector<AudioCall> expected = {
        {"playMusic", "/assets/sounds/TitleMusic/a.ogg", true, 0, 0},
        {"pauseMusic", "", false, 0, 0},
        {"resumeMusic", "", false, 0, 0},
        {"setMusicVolume", "", false, 0.75f, 0},
        {"setMusicVolume", "", false, 1.0f, 0},
        {"stopMusic", "", false, 0, 0},
    };
    EXPECT_EQ(silent->calls(), expected);
}

TEST(AudioEngineTest, effectsGetDistinctNonZeroIdsAndStopByThatId) {
    auto* silent = silentEngine();
    AudioEngine* engine = AudioEngine::getInstance();
    // Setting the effects volume records no call of its own: it shows up as the 0.5 in the two
    // playEffect entries.
    engine->setEffectsVolume(0.5f);
    unsigned tick = engine->playEffect("sounds/SoundEffect/tick.ogg", true);
    unsigned click = engine->playEffect("sounds/SoundEffect/click.ogg");
    EXPECT_NE(tick, 0u);
    EXPECT_NE(click, 0u);
    EXPECT_NE(tick, click);
    engine->stopEffect(tick);
    engine->stopEffect(0);  // "no effect" stops nothing

    std::vector<AudioCall> expected = {
        {"playEffect", "/assets/sounds/SoundEffect/tick.ogg", true, 0.5f, tick},
        {"playEffect", "/assets/sounds/SoundEffect/click.ogg", false, 0.5f, click},
        {"stopEffect", "", false, 0, tick},
    };
    EXPECT_EQ(silent->calls(), expected);
}

TEST(AudioEngineTest, missingFileIsLoggedAndPlaysNothing) {
    auto* silent = silentEngine();
    AudioEngine* engine = AudioEngine::getInstance();
    fw::LogCapture log;
    // Zero is the id for "nothing was started", which is why real ids must differ from it.
    EXPECT_EQ(engine->playEffect("missing/boom.ogg"), 0u);
    engine->playBackgroundMusic("missing/tune.ogg", true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // The engine gives up before it reaches the backend, so not even a failed attempt is recorded.
    EXPECT_TRUE(silent->calls().empty());
    EXPECT_TRUE(log.contains("missing/boom.ogg"));
    EXPECT_TRUE(log.contains("missing/tune.ogg"));
    EXPECT_EQ(log.count(), 2);
}

TEST(AudioEngineTest, replacingTheMusicKeepsItPlayingAndPausedStateClears) {
    silentEngine();
    AudioEngine* engine = AudioEngine::getInstance();
    engine->playBackgroundMusic("a.ogg", true);
    engine->pauseBackgroundMusic();
    engine->playBackgroundMusic("b.ogg", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
}

// A long headless run plays sounds for hours: the record keeps the latest calls, in order, and
// stays bounded however many were made.
TEST(AudioEngineTest, silentRecordKeepsTheLatestCallsWithinItsBound) {
    fw::SilentAudioBackend* silent = silentEngine();
    AudioEngine* engine = AudioEngine::getInstance();
    // Enough calls to overrun the bound several times, with 17 extra so that the total is not a
    // multiple of it.
    const size_t total = fw::SilentAudioBackend::kMaxRecordedCalls * 3 + 17;
    std::vector<unsigned> ids;
    for (size_t i = 0; i < total; ++i) ids.push_back(engine->playEffect("splash.ogg"));
    ASSERT_LE(silent->calls().size(), fw::SilentAudioBackend::kMaxRecordedCalls);
    // Old calls may be dropped in bulk, but at least half the bound must remain.
    ASSERT_GE(silent->calls().size(), fw::SilentAudioBackend::kMaxRecordedCalls / 2);
    // The calls kept are the last ones made, oldest first.
    const size_t kept = silent->calls().size();
    // If 100 of 317 calls were kept, entry 0 would have to match ids[217] and entry 99 ids[316],
    // the last one made.
    for (size_t i = 0; i < kept; ++i) {
        ASSERT_EQ(silent->calls()[i].what, "playEffect");
        ASSERT_EQ(silent->calls()[i].id, ids[total - kept + i]) << i;
    }
    engine->stopEffect(ids.back());
    EXPECT_EQ(silent->calls().back(), (AudioCall{"stopEffect", "", false, 0, ids.back()}));
}
