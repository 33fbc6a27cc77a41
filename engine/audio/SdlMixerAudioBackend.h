// The audio backend that plays through SDL_mixer (window runs). Opening fails cleanly without a
// sound device; the engine then stays silent.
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

private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunk(const std::string& fullPath);

    _Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    // The engine id last started on each mixer channel (0: none), so a stale id never stops a
    // newer effect that reused the channel.
    std::vector<unsigned> channelIds_;
};

}  // namespace fw
