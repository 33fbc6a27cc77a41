// Sound on Android: every call of the audio engine handed to the Java host's sound class
// ("tidepool/fw/TidepoolSound", static methods; see docs/ANDROID.md), which plays with the
// platform's own players. Files are named as the host finds them in the APK's assets/ folder
// ("sounds/SoundEffect/click.mp3"). Without a VM or the class, every call is skipped (one log line
// per missing method, from the JNI lookup) and the game stays silent.
#pragma once

#include "audio/AudioBackend.h"

namespace fw {

class HostAudioBackend : public AudioBackend {
public:
    static constexpr const char* kSoundClass = "tidepool/fw/TidepoolSound";

    bool playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
};

}  // namespace fw
