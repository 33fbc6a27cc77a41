/*
 * Runs the shared sound manager against a recording audio backend and checks which calls come out
 * at the engine. A test sets the random seed where a file or tune is drawn, invokes the manager,
 * then picks the recorded calls by name and compares their paths, loop flags, volumes or ids.
 * Manager and engine are shared between tests, and the remembered tracks carry over from one test
 * to the next, so the music tests either read that memory first or choose draws that work with
 * whatever it holds. The random stream is shared too: predicting a draw consumes it, so the seed
 * is set again before the manager runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SoundManager.h"
#include "audio/AudioEngine.h"
#include "core/Random.h"

namespace {

// Each named operation as a call on the manager.
using Operation = std::function<void(SoundManager&)>;

// Every test starts with the switch on and a silent engine that records what reaches it; every
// path is taken as existing so the calls show the files asked for.
class SoundManagerTest : public ::testing::Test {
protected:
    // Undoes what an earlier test may have left in the shared objects: the switch-off test ends
    // with the switch off, and the fade test ends with the volume at 0. The remembered title and
    // game tracks are not reset here, so no test may assume that its first music call starts a
    // tune.
    void SetUp() override {
        engine_ = fw::AudioEngine::getInstance();
        engine_->setPathResolver([](const std::string& path) { return path; });
        sounds_ = SoundManager::sharedInstance();
        if (!sounds_->getMusicPlay()) sounds_->musicOn();
        engine_->setBackgroundMusicVolume(1.0f);
        silent_ = engine_->useSilentBackend();
    }

    // Returns copies in the order they were recorded, so a result stays usable after
    // `silent_->clear()` and can be indexed by call order, as the ticking test does with its three
    // effects.
    std::vector<fw::AudioCall> callsNamed(const std::string& what) const {
        std::vector<fw::AudioCall> found;
        for (const fw::AudioCall& call : silent_->calls()) {
            if (call.what == what) found.push_back(call);
        }
        return found;
    }

    // The seed whose first two draws agree (same = true) or differ in `value % modulus`.
    static uint32_t seedWithDraws(uint32_t modulus, bool same) {
        // The loop has no upper bound and ends only when a seed fits. A modulus of 1 with `same` =
        // false would run forever, since both remainders are then 0. On return two draws have been
        // consumed, so callers seed again with the result before they use the stream.
        for (uint32_t seed = 1;; ++seed) {
            fw::seedRandom(seed);
            uint32_t a = fw::random32() % modulus;
            uint32_t b = fw::random32() % modulus;
            if ((a == b) == same) return seed;
        }
    }

    fw::AudioEngine* engine_ = nullptr;
    fw::SilentAudioBackend* silent_ = nullptr;
    SoundManager* sounds_ = nullptr;
};

const std::string kEffects = "sounds/SoundEffect/";

}  // namespace

TEST_F(SoundManagerTest, everyNamedEffectPlaysItsOwnFileOnce) {
    struct Case {
        const char* name;
        Operation operation;
        // Compared as a whole with the set of files heard, so a variant that is missing and a file
        // that is not listed both fail the case.
        std::set<std::string> files;  // one of these, chosen at random where there are several
    };
    const std::string shared = kEffects + "button_common.wav";
    const std::vector<Case> cases = {
        {"MenuBTNSound", [](SoundManager& s) { s.playEffectMenuBTNSound(); }, {kEffects + "menu_click.wav"}},
        {"MenuBTNHelp", [](SoundManager& s) { s.playEffectMenuBTNHelp(); }, {kEffects + "menu_help.wav"}},
        {"MenuBTNModeOpt",
         [](SoundManager& s) { s.playEffectMenuBTNModeOpt(); },
         {kEffects + "menu_mode.wav"}},
        {"MenuBTNCredit",
         [](SoundManager& s) { s.playEffectMenuBTNCredit(); },
         {kEffects + "menu_credits.wav"}},
        {"MenuBTNShell", [](SoundManager& s) { s.playEffectMenuBTNShell(); }, {kEffects + "menu_shell.wav"}},
        {"BTNShut", [](SoundManager& s) { s.playEffectBTNShut(); }, {kEffects + "button_close.wav"}},
        {"VSBTNGoGC", [](SoundManager& s) { s.playEffectVSBTNGoGC(); }, {kEffects + "vs_gamecenter.wav"}},
        {"VSPhotoB", [](SoundManager& s) { s.playEffectVSPhotoB(); }, {kEffects + "vs_photo_press.wav"}},
        {"VSPhotoS", [](SoundManager& s) { s.playEffectVSPhotoS(); }, {kEffects + "vs_photo_choose.wav"}},
        {"VSBTNGoInGame", [](SoundManager& s) { s.playEffectVSBTNGoInGame(); }, {kEffects + "vs_go.wav"}},
        {"VSBTNBack", [](SoundManager& s) { s.playEffectVSBTNBack(); }, {shared}},
        {"VSTishiShow", [](SoundManager& s) { s.playEffectVSTishiShow(); }, {kEffects + "vs_tip.wav"}},
        {"Down", [](SoundManager& s) { s.playEffectDown(); }, {kEffects + "tile_down.wav"}},
        {"Selected", [](SoundManager& s) { s.playEffectSelected(); }, {kEffects + "tile_selected.wav"}},
        {"Eliminated",
         [](SoundManager& s) { s.playEffectEliminated(); },
         {kEffects + "tile_break1.wav", kEffects + "tile_break2.wav"}},
        {"Attached", [](SoundManager& s) { s.playEffectAttached(); }, {kEffects + "tile_attached.wav"}},
        {"ExchangeFail",
         [](SoundManager& s) { s.playEffectExchangeFail(); },
         {kEffects + "exchange_fail1.wav", kEffects + "exchange_fail2.wav", kEffects + "exchange_fail3.wav"}},
        {"Flash", [](SoundManager& s) { s.playEffectFlash(); }, {kEffects + "board_flash.wav"}},
        {"Bombing", [](SoundManager& s) { s.playEffectBombing(); }, {kEffects + "bomb_blast.wav"}},
        {"TimeWOver", [](SoundManager& s) { s.playEffectTimeWOver(); }, {kEffects + "clock_ticking.wav"}},
        {"321Time", [](SoundManager& s) { s.playEffect321Time(); }, {kEffects + "countdown.wav"}},
        {"Timeover", [](SoundManager& s) { s.playEffectTimeover(); }, {kEffects + "time_over.wav"}},
        {"TaskComplete",
         [](SoundManager& s) { s.playEffectTaskComplete(); },
         {kEffects + "mission_complete1.wav", kEffects + "mission_complete2.wav"}},
        {"LevelUp", [](SoundManager& s) { s.playEffectLevelUp(); }, {kEffects + "level_up.wav"}},
        {"BTNPause", [](SoundManager& s) { s.playEffectBTNPause(); }, {kEffects + "button_pause.wav"}},
        {"BTNShuffle", [](SoundManager& s) { s.playEffectBTNShuffle(); }, {kEffects + "button_shuffle.wav"}},
        {"BTNKillall", [](SoundManager& s) { s.playEffectBTNKillall(); }, {shared}},
        {"BTNKillallChild",
         [](SoundManager& s) { s.playEffectBTNKillallChild(); },
         {kEffects + "killall_colour.wav"}},
        {"BTNHint", [](SoundManager& s) { s.playEffectBTNHint(); }, {kEffects + "button_hint.wav"}},
        {"BTNOther", [](SoundManager& s) { s.playEffectBTNOther(); }, {shared}},
    };
    std::set<std::string> distinct;
    for (const Case& c : cases) {
        std::set<std::string> heard;
        // Forty fixed seeds give the random variants room to appear while keeping the result
        // repeatable. With three equally likely files, a given one would be missed with a chance
        // of (2/3)^40, about one in ten million.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            fw::seedRandom(seed);
            // Emptied for each seed, so the two counts of 1 below describe a single operation and
            // not the sum of the earlier ones.
            silent_->clear();
            c.operation(*sounds_);
            std::vector<fw::AudioCall> effects = callsNamed("playEffect");
            // Has to be an ASSERT: the next lines index `effects[0]`, which does not exist when
            // nothing was played.
            ASSERT_EQ(effects.size(), 1u) << c.name;
            EXPECT_FALSE(effects[0].loop) << c.name;
            EXPECT_EQ(silent_->calls().size(), 1u) << c.name << ": an effect touches nothing else";
            heard.insert(effects[0].path);
        }
        EXPECT_EQ(heard, c.files) << c.name << ": every variant, and only those, is heard";
        distinct.insert(c.files.begin(), c.files.end());
    }
    // Apart from the three buttons that share one sound, every role has its own file.
    EXPECT_EQ(distinct.size(), 32u);
}

TEST_F(SoundManagerTest, switchOffSilencesEffectsAndKeepsTheGameTrackMemory) {
    // The switch is turned off before the record is emptied, because turning it off can itself
    // record a pause, which would spoil the check that nothing reached the engine.
    sounds_->musicOff();
    EXPECT_FALSE(sounds_->getMusicPlay());
    silent_->clear();
    const int remembered = sounds_->getLastGameTrack();
    const Operation effects[] = {[](SoundManager& s) { s.playEffectMenuBTNSound(); },
                                 [](SoundManager& s) { s.playEffectEliminated(); },
                                 [](SoundManager& s) { s.playEffectExchangeFail(); },
                                 [](SoundManager& s) { s.playEffectTimeWOver(); },
                                 [](SoundManager& s) { s.stopPlayEffectTimeWOver(); },
                                 [](SoundManager& s) { s.playEffectBTNOther(); },
                                 [](SoundManager& s) { s.playIngameMusic(); },
                                 [](SoundManager& s) { s.playMenuMusic(); },
                                 [](SoundManager& s) { s.pauseBackgroundMusic(); },
                                 [](SoundManager& s) { s.resumeBackgroundMusic(); }};
    // Notes the first value that seed 5 yields, then seeds with 5 again. If an operation drew a
    // number while the switch is off, the draw after the loop would be the second value of the
    // stream and differ from `nextDraw`.
    fw::seedRandom(5);
    const uint32_t nextDraw = fw::random32();
    fw::seedRandom(5);
    for (Operation operation : effects) operation(*sounds_);
    // The message is evaluated only when the check fails, so `front()` is not called on an empty
    // record.
    EXPECT_TRUE(silent_->calls().empty()) << silent_->calls().front().what;
    EXPECT_EQ(sounds_->getLastGameTrack(), remembered);
    EXPECT_EQ(fw::random32(), nextDraw) << "no random draw is spent while the switch is off";
    // Stopping the music works whatever the switch says.
    sounds_->stopPlayMusic();
    EXPECT_EQ(callsNamed("stopMusic").size(), 1u);
}

TEST_F(SoundManagerTest, switchPausesAndResumesTheMusicWhereItStopped) {
    // Two different draws out of two tunes are 0, 1 or 1, 0. If the remembered tune is 0 and the
    // draws are 0, 1, the first call leaves the tune alone and the second starts tune 1, so music
    // is playing by the time of the ASSERT in each case.
    fw::seedRandom(seedWithDraws(2, false));
    sounds_->playMenuMusic();
    sounds_->playMenuMusic();  // the other tune: whatever was remembered before, one of them starts
    ASSERT_TRUE(engine_->isBackgroundMusicPlaying());
    silent_->clear();
    sounds_->musicOff();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    sounds_->musicOff();  // already off: nothing more
    sounds_->musicOn();
    sounds_->musicOn();  // already on: nothing more
    std::vector<std::string> order;
    for (const fw::AudioCall& call : silent_->calls()) order.push_back(call.what);
    // Four switch calls leave two records, in this order. A `playMusic` or `stopMusic` entry here
    // would mean the tune was started afresh instead of being continued.
    EXPECT_EQ(order, (std::vector<std::string>{"pauseMusic", "resumeMusic"}));
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    EXPECT_TRUE(sounds_->getMusicPlay());
}

TEST_F(SoundManagerTest, aRepeatedDrawDoesNotRestartTheTune) {
    // Describes one kind of music so that both run through the same checks. `tracks` is the
    // modulus the manager is expected to apply to its draw, `memory` reads the matching remembered
    // track, and `file` maps a track number to its path.
    struct Case {
        const char* name;
        Operation operation;
        uint32_t tracks;
        std::function<int(const SoundManager&)> memory;
        const char* (*file)(int);
    };
    const Case cases[] = {
        {"title", [](SoundManager& s) { s.playMenuMusic(); }, 2,
         [](const SoundManager& s) { return s.getLastTitleTrack(); }, &SoundManager::titleTrackFile},
        {"game", [](SoundManager& s) { s.playIngameMusic(); }, 7,
         [](const SoundManager& s) { return s.getLastGameTrack(); }, &SoundManager::gameTrackFile},
    };
    for (const Case& c : cases) {
        // Two equal draws: the second call leaves the tune alone.
        uint32_t seed = seedWithDraws(c.tracks, true);
        fw::seedRandom(seed);
        // Predicts the manager's choice by making the same draw, then rewinds by seeding again.
        // This holds only while the manager takes exactly one `random32() % tracks` per call; an
        // additional draw inside it would shift the values and fail the checks below.
        const int drawn = static_cast<int>(fw::random32() % c.tracks);
        fw::seedRandom(seed);
        // An earlier test may have left this very track in the memory. The pair of calls then
        // starts nothing, otherwise the first call alone starts the tune.
        const bool alreadyPlaying = c.memory(*sounds_) == drawn;
        silent_->clear();
        c.operation(*sounds_);
        c.operation(*sounds_);
        std::vector<fw::AudioCall> started = callsNamed("playMusic");
        ASSERT_EQ(started.size(), alreadyPlaying ? 0u : 1u) << c.name;
        if (!started.empty()) {
            EXPECT_EQ(started[0].path, c.file(drawn)) << c.name;
            EXPECT_TRUE(started[0].loop) << c.name;
        }
        EXPECT_EQ(c.memory(*sounds_), drawn) << c.name;
        // Both calls set the volume to full.
        std::vector<fw::AudioCall> volumes = callsNamed("setMusicVolume");
        // Two records are expected even though at most one tune starts, so the volume is set also
        // when the tune is left alone. Index 1 is that second call.
        ASSERT_EQ(volumes.size(), 2u) << c.name;
        EXPECT_FLOAT_EQ(volumes[1].volume, 1.0f) << c.name;

        // Two different draws: each starts its tune.
        seed = seedWithDraws(c.tracks, false);
        fw::seedRandom(seed);
        const int first = static_cast<int>(fw::random32() % c.tracks);
        const int second = static_cast<int>(fw::random32() % c.tracks);
        fw::seedRandom(seed);
        const int before = c.memory(*sounds_);
        silent_->clear();
        c.operation(*sounds_);
        c.operation(*sounds_);
        std::vector<std::string> paths;
        for (const fw::AudioCall& call : callsNamed("playMusic")) paths.push_back(call.path);
        std::vector<std::string> expected;
        // The first draw starts a tune only if it differs from the track remembered before the
        // calls, while the second differs from the first and so starts one regardless. With memory
        // 3 and draws 3, 5 only track 5 is expected; with memory 1 both are.
        if (first != before) expected.push_back(c.file(first));
        expected.push_back(c.file(second));
        EXPECT_EQ(paths, expected) << c.name;
    }
}

TEST_F(SoundManagerTest, eachMusicKeepsItsOwnMemory) {
    // A title tune started in between does not make the game music think its tune is gone.
    uint32_t seed = 1;
    for (;; ++seed) {
        fw::seedRandom(seed);
        uint32_t game1 = fw::random32() % 7;
        // Stands for the draw that `playMenuMusic` makes between the two game calls. Without it
        // `game2` would be compared with the wrong position in the stream.
        fw::random32();
        uint32_t game2 = fw::random32() % 7;
        if (game1 == game2) break;
    }
    // The first game call may or may not start a tune, depending on earlier tests, but it leaves
    // `game1` remembered. Its records are dropped with those of the title tune, so only the third
    // call is judged.
    fw::seedRandom(seed);
    sounds_->playIngameMusic();
    sounds_->playMenuMusic();
    silent_->clear();
    sounds_->playIngameMusic();
    EXPECT_TRUE(callsNamed("playMusic").empty());
}

TEST_F(SoundManagerTest, tunesComeFromTheirFolders) {
    for (int i = 0; i < 2; ++i) {
        // `rfind(prefix, 0)` can match at position 0 only, so a result of 0 means that the path
        // starts with the folder.
        EXPECT_EQ(std::string(SoundManager::titleTrackFile(i)).rfind("sounds/TitleMusic/", 0), 0u) << i;
    }
    for (int i = 0; i < 7; ++i) {
        // Game track 5 lives in the title folder, yet it is not one of the two title tunes: the
        // nine paths collected below are all different.
        const std::string folder = i == 5 ? "sounds/TitleMusic/" : "sounds/InGameMusic/";
        EXPECT_EQ(std::string(SoundManager::gameTrackFile(i)).rfind(folder, 0), 0u) << i;
    }
    EXPECT_STREQ(SoundManager::gameTrackFile(7), "");
    EXPECT_STREQ(SoundManager::titleTrackFile(-1), "");
    std::set<std::string> all;
    for (int i = 0; i < 2; ++i) all.insert(SoundManager::titleTrackFile(i));
    for (int i = 0; i < 7; ++i) all.insert(SoundManager::gameTrackFile(i));
    EXPECT_EQ(all.size(), 9u);
}

// Puts another effect on each side of the ticking one, so stopping simply the first or the latest
// effect would give a wrong id. The expected id comes from the recorded call at index 1.
TEST_F(SoundManagerTest, tickingEffectIsTheOneStopped) {
    sounds_->playEffectDown();
    sounds_->playEffectTimeWOver();
    sounds_->playEffectDown();
    std::vector<fw::AudioCall> effects = callsNamed("playEffect");
    ASSERT_EQ(effects.size(), 3u);
    sounds_->stopPlayEffectTimeWOver();
    std::vector<fw::AudioCall> stops = callsNamed("stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, effects[1].id);
}

TEST_F(SoundManagerTest, fadeLowersTheVolumeByATenthDownToSilence) {
    std::vector<float> volumes;
    // Ten steps take the volume from the 1.0 set in SetUp down to 0. The two further steps show
    // that it stays there rather than reaching -0.2.
    for (int i = 0; i < 12; ++i) {
        sounds_->volumeFade();
        volumes.push_back(engine_->getBackgroundMusicVolume());
    }
    EXPECT_NEAR(volumes[0], 0.9f, 1e-5);
    EXPECT_NEAR(volumes[4], 0.5f, 1e-5);
    EXPECT_NEAR(volumes[9], 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(volumes[11], 0.0f);
}
