/*
 * Runs the audio engine and its SDL_mixer backend on real files and asks SDL_mixer itself what is
 * sounding. The fixture writes a playable tone and a broken file into a folder of its own, and
 * points the engine's path resolver at that folder. The first tests go through the engine, which
 * takes short names and hands out effect ids. The later ones open a backend directly, passing full
 * paths and ids of their own, to look at device pausing and at what happens when the channels run
 * out.
 */
#include "audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/Log.h"

namespace {

// A mono 16-bit WAV of `seconds` of a 440 Hz tone.
void writeTone(const std::string& path, float seconds) {
    const int rate = 22050;
    const int samples = int(rate * seconds);
    std::vector<int16_t> pcm(samples);
    // The peak of 8000 stays well inside the 16-bit range, so the cast can't overflow.
    for (int i = 0; i < samples; ++i) pcm[i] = int16_t(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    auto put32 = [](std::FILE* f, uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [](std::FILE* f, uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Inside a helper, ASSERT leaves only the helper: the test is marked as failed, but its caller
    // carries on.
    ASSERT_NE(f, nullptr);
    std::fwrite("RIFF", 1, 4, f);
    // This size counts what follows it: 36 bytes of header and two bytes a sample. Two seconds
    // give 44100 samples, 88200 data bytes and a value of 88236.
    put32(f, 36 + samples * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, rate);
    // Bytes per second: one mono sample takes two bytes, hence twice the rate.
    put32(f, rate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, samples * 2);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
}

// The real mixer on SDL's dummy audio driver: sound is mixed and thrown away, so every call runs
// for real without a sound card.
class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this when audio starts up, so it has to be set before a test opens the mixer.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // ctest runs each test in its own process, side by side: one folder per process, so no test
        // reads a tone another is still writing.
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-mixer-" + std::to_string(::getpid());
        std::string cmd = "mkdir -p '" + folder + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        writeTone(folder + "/tone.wav", 2.0f);
        // It begins like a WAV file but holds no sound, so it can be found and opened and fails
        // only when decoded.
        std::FILE* f = std::fopen((folder + "/broken.wav").c_str(), "wb");
        std::fputs("RIFF but not a sound", f);
        std::fclose(f);
        std::string dir = folder;
        // The folder is copied into the resolver because the engine outlives the fixture object. A
        // name with no readable file behind it gives an empty path.
        AudioEngine()->setPathResolver([dir](const std::string& p) {
            std::string full = dir + "/" + p;
            std::FILE* probe = std::fopen(full.c_str(), "rb");
            if (!probe) return std::string();
            std::fclose(probe);
            return full;
        });
    }
    void TearDown() override {
        // The engine is shared by the process, so it goes back to the silent backend instead of
        // leaving this test's mixer to the next one.
        AudioEngine()->useSilentBackend();
        // With an error code to fill, remove_all reports trouble there instead of throwing out of
        // the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static fw::AudioEngine* AudioEngine() { return fw::AudioEngine::getInstance(); }
    std::string folder;
};

}  // namespace

TEST_F(SdlMixerAudioBackendTest, musicPlaysPausesResumesAndTakesItsVolume) {
    ASSERT_TRUE(AudioEngine()->useSdlMixer());
    EXPECT_EQ(AudioEngine()->getSilentBackend(), nullptr);
    AudioEngine()->playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(Mix_PlayingMusic());
    AudioEngine()->pauseBackgroundMusic();
    // SDL_mixer still counts paused music as playing, so the pause has to be asked for separately.
    EXPECT_TRUE(Mix_PausedMusic());
    AudioEngine()->resumeBackgroundMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    AudioEngine()->setBackgroundMusicVolume(0.5f);
    // An argument of -1 reads the volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    AudioEngine()->stopBackgroundMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(SdlMixerAudioBackendTest, effectStopsByItsIdAndAStaleIdStopsNothing) {
    ASSERT_TRUE(AudioEngine()->useSdlMixer());
    // Both effects loop, so a drop in the number of busy channels can come only from a stop, not
    // from a tone running out.
    unsigned first = AudioEngine()->playEffect("tone.wav", true);
    unsigned second = AudioEngine()->playEffect("tone.wav", true);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(Mix_Playing(-1), 2);
    AudioEngine()->stopEffect(first);
    EXPECT_EQ(Mix_Playing(-1), 1);
    AudioEngine()->stopEffect(first);  // already stopped: the other one keeps playing
    EXPECT_EQ(Mix_Playing(-1), 1);
    AudioEngine()->stopEffect(second);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlMixerAudioBackendTest, undecodableOrMissingSoundIsLoggedAndSilent) {
    ASSERT_TRUE(AudioEngine()->useSdlMixer());
    fw::LogCapture log;
    // An id of 0 stands for no effect, which is why ids that did start are checked against it in
    // the test above.
    EXPECT_EQ(AudioEngine()->playEffect("broken.wav"), 0u);
    EXPECT_EQ(AudioEngine()->playEffect("absent.wav"), 0u);
    AudioEngine()->playBackgroundMusic("broken.wav", true);
    EXPECT_FALSE(AudioEngine()->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(log.contains("broken.wav"));
    EXPECT_TRUE(log.contains("absent.wav"));
}

TEST_F(SdlMixerAudioBackendTest, theDeviceIsPausedWhileNothingSounds) {
    auto mixer = fw::SdlMixerAudioBackend::open();
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->isDevicePaused()) << "nothing plays yet";
    ASSERT_TRUE(mixer->playEffect(1, folder + "/tone.wav", false, 1.0f));
    EXPECT_FALSE(mixer->isDevicePaused());
    mixer->pauseAllEffects();
    EXPECT_TRUE(mixer->isDevicePaused()) << "the game paused its sounds";
    mixer->resumeAllEffects();
    EXPECT_FALSE(mixer->isDevicePaused());
    mixer->stopEffect(1);
    EXPECT_TRUE(mixer->isDevicePaused());

    ASSERT_TRUE(mixer->playMusic(folder + "/tone.wav", true));
    EXPECT_FALSE(mixer->isDevicePaused());
    mixer->pauseMusic();
    EXPECT_TRUE(mixer->isDevicePaused()) << "music paused (background, sound off)";
    mixer->resumeMusic();
    EXPECT_FALSE(mixer->isDevicePaused());
    mixer->stopMusic();
    EXPECT_TRUE(mixer->isDevicePaused());

    // An effect that ends by itself: the next frame finds the device idle.
    writeTone(folder + "/blip.wav", 0.05f);
    ASSERT_TRUE(mixer->playEffect(2, folder + "/blip.wav", false, 1.0f));
    // The mixer works in real time here, so the test waits for the 0.05 s blip, but for no more
    // than 200 × 5 ms, about a second.
    for (int i = 0; i < 200 && Mix_Playing(-1) > 0; ++i) SDL_Delay(5);
    ASSERT_EQ(Mix_Playing(-1), 0) << "the blip ended";
    // The end of a sound doesn't pause the device by itself; that takes the director's next frame.
    EXPECT_FALSE(mixer->isDevicePaused());
    fw::Director::getInstance().step(1.0f / 60.0f);
    EXPECT_TRUE(mixer->isDevicePaused());
}

namespace {
std::vector<std::pair<fw::LogLevel, std::string>> g_written;
void keepWritten(fw::LogLevel level, const std::string& line) {
    g_written.emplace_back(level, line);
}
}  // namespace

// More effects at once than the mixer has channels (every tile of a wide fall starts one): the
// extra ones are dropped, and the log at its default level says so once, not once per effect.
TEST_F(SdlMixerAudioBackendTest, effectsBeyondTheChannelsAreDroppedWithOneLogLine) {
    auto mixer = fw::SdlMixerAudioBackend::open();
    ASSERT_NE(mixer, nullptr);
    ASSERT_FALSE(fw::debugLogging());
    g_written.clear();
    // The earlier writer is kept and put back before the checks begin, so their outcome can't
    // leave this one installed.
    fw::LogWriter previous = fw::setLogWriter(keepWritten);
    int started = 0;
    // The tones loop, so no channel comes free during the loop and the number started must equal
    // the number of channels.
    for (unsigned id = 1; id <= 80; ++id)
        started += mixer->playEffect(id, folder + "/tone.wav", true, 1.0f) ? 1 : 0;
    fw::setLogWriter(previous);
    EXPECT_EQ(started, Mix_AllocateChannels(-1));
    EXPECT_EQ(Mix_Playing(-1), started);
    int dropLines = 0;
    for (const auto& entry : g_written) {
        if (entry.second.find("no free channel") == std::string::npos) continue;
        ++dropLines;
        // The single line has to show up with debug logging off, so it can't be a debug line
        // itself.
        EXPECT_NE(entry.first, fw::LogLevel::Debug);
        EXPECT_NE(entry.second.find("tone.wav"), std::string::npos) << entry.second;
    }
    EXPECT_EQ(dropLines, 1);

    // The later drops are still traced for whoever turns the debug lines on.
    fw::LogCapture capture;
    // The looping tones still hold the channels, so this one is dropped too.
    EXPECT_FALSE(mixer->playEffect(81, folder + "/tone.wav", false, 1.0f));
    EXPECT_TRUE(capture.contains("no free channel for " + folder + "/tone.wav")) << capture.text();
    mixer->stopAllEffects();
}
