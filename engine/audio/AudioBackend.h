// What the audio engine asks of a sound device: the SDL_mixer backend plays, the silent backend
// only records (headless runs, tests).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts `fullPath` as the background music (replacing any); false when it cannot be played.
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Volume 0 … 1.
    virtual void setMusicVolume(float volume) = 0;
    // Starts a one-shot (or looping) effect under the engine's `id`; false when it cannot be played.
    virtual bool playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) = 0;
    // Stops effect `id` if it is still sounding; an unknown or finished id does nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Loads an effect ahead of use / drops it.
    virtual void preloadEffect(const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& fullPath) = 0;
};

// One call that reached the silent backend.
struct AudioCall {
    std::string what;   // "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "setMusicVolume",
                        // "playEffect", "stopEffect", "stopAllEffects", "pauseAllEffects",
                        // "resumeAllEffects", "preloadEffect", "unloadEffect"
    std::string path;   // file of play/preload/unload calls, else empty
    bool loop = false;
    float volume = 0;   // setMusicVolume, playEffect
    unsigned id = 0;    // playEffect, stopEffect

    bool operator==(const AudioCall& o) const {
        return what == o.what && path == o.path && loop == o.loop && volume == o.volume && id == o.id;
    }
};

// Plays nothing and records every call, in order, for tests to read. The record holds the latest
// calls only: when it reaches kMaxRecordedCalls the older half goes, so a long headless run (a
// soak, a simulation of thousands of games) does not grow with every sound it would have played.
class SilentAudioBackend : public AudioBackend {
public:
    static constexpr size_t kMaxRecordedCalls = 4096;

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

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    void record(AudioCall call);
    std::vector<AudioCall> calls_;
};

}  // namespace fw
