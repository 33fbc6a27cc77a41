// The audio backend that plays through SDL_mixer (window runs). Opening fails cleanly without a
// sound device; the engine then stays silent. The device is paused whenever nothing sounds (sound
// off, the game paused or in the background, between effects), so an idle game costs no mixing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace fw {

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null (with a log line) when there is none.
    static std::unique_ptr<SdlMixerAudioBackend> open();
    ~SdlMixerAudioBackend() override;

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

    // True while the sound device is held (its thread parked) because nothing sounds.
    bool isDevicePaused() const { return devicePaused_; }
    // Pauses the device when nothing sounds any more (effects end on their own); called each frame.
    void pauseIfSilent();

private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunk(const std::string& fullPath);
    // Something is about to sound: the device runs again.
    void wake();

    _Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    // The engine id last started on each mixer channel (0: none), so a stale id never stops a
    // newer effect that reused the channel.
    std::vector<unsigned> channelIds_;
    unsigned device_ = 0;  // the SDL audio device the mixer opened; 0 when it could not be found
    bool devicePaused_ = false;
    int droppedEffects_ = 0;  // effects refused for want of a free channel, this run
    int frameCallback_ = 0;
};

}  // namespace fw
