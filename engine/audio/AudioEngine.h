// The game's one audio engine: background music and one-shot effects. It starts on the silent
// backend (headless runs and tests record what was asked); the window launcher switches it to
// SDL_mixer. A sound file that cannot be found is logged and stays silent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/AudioBackend.h"

namespace fw {

class AudioEngine {
public:
    // The process-wide engine, created on first use with a silent backend.
    static AudioEngine* getInstance();

    // Replaces the backend (music and effects of the old one stop with it). Null means silent.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Opens SDL_mixer; keeps the current backend (and returns false) when no device opens.
    bool useSdlMixer();
    // Installs a fresh silent backend and returns it (owned by the engine) for tests to read.
    SilentAudioBackend* useSilentBackend();
    // The silent backend in use, or null when a real device plays.
    SilentAudioBackend* getSilentBackend() const;

    // Maps a game path ("sounds/SoundEffect/click.mp3") to a file; empty when it does not exist.
    // The default asks FileUtils.
    using PathResolver = std::function<std::string(const std::string&)>;
    void setPathResolver(PathResolver resolver);

    // Starts `path` as the background music (replacing any); `loop` repeats it forever.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music is started and not paused or stopped.
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    // Music volume, clamped to 0 … 1 (1 at start).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Plays `path` once (or forever with `loop`); returns its id (ids start at 1), 0 when nothing plays.
    unsigned playEffect(const std::string& path, bool loop = false);
    // Stops effect `id`; 0, unknown and finished ids do nothing.
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Effect volume for later effects, clamped to 0 … 1 (1 at start).
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

private:
    AudioEngine();
    std::string resolve(const std::string& path) const;

    std::unique_ptr<AudioBackend> backend_;
    PathResolver resolver_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace fw
