#include "audio/SdlMixerAudioBackend.h"

#include "audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/Director.h"
#include "core/Log.h"

namespace fw {

// Kept here, beside the backend it opens, so a build without SDL_mixer links without it.
bool AudioEngine::useSdlMixer() {
    auto mixer = SdlMixerAudioBackend::open();
    if (!mixer) return false;
    setBackend(std::move(mixer));
    return true;
}

namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fw::log("audio: no audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        fw::log("audio: cannot open the mixer (%s); sound is off", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    auto backend = std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend());
    backend->channelIds_.assign(kChannels, 0);
    // The mixer does not say which device it opened: it is the one that is running.
    for (unsigned id = 1; id <= 32 && backend->device_ == 0; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) backend->device_ = id;
    }
    if (backend->device_ == 0) fw::log("audio: the mixer's device was not found; it runs while idle");
    SdlMixerAudioBackend* self = backend.get();
    backend->frameCallback_ = Director::getInstance().addFrameStartCallback([self](float) { self->pauseIfSilent(); });
    backend->pauseIfSilent();
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (frameCallback_) Director::getInstance().removeFrameStartCallback(frameCallback_);
    wake();  // the audio thread must run to be stopped
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::wake() {
    if (!devicePaused_ || device_ == 0) return;
    SDL_UnlockAudioDevice(device_);
    devicePaused_ = false;
}

void SdlMixerAudioBackend::pauseIfSilent() {
    if (devicePaused_ || device_ == 0) return;
    bool effects = Mix_Playing(-1) - Mix_Paused(-1) > 0;
    bool music = Mix_PlayingMusic() && !Mix_PausedMusic();
    if (effects || music) return;
    // Holding the device's lock parks SDL's audio thread until something sounds again. Pausing the
    // device would not: a paused device is still fed silence, and a device that never blocks
    // (ALSA's null device) then keeps that thread spinning. The lock is recursive, so the mixer's
    // own calls on this thread go on.
    SDL_LockAudioDevice(device_);
    devicePaused_ = true;
}

bool SdlMixerAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    wake();
    Mix_HaltMusic();
    if (music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
        fw::log("audio: cannot decode music %s (%s)", fullPath.c_str(), Mix_GetError());
        return false;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        fw::log("audio: cannot play music %s (%s)", fullPath.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
    pauseIfSilent();
}
void SdlMixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
    pauseIfSilent();
}
void SdlMixerAudioBackend::resumeMusic() {
    wake();
    Mix_ResumeMusic();
}
void SdlMixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f)); }

Mix_Chunk* SdlMixerAudioBackend::chunk(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(fullPath.c_str());
    if (!c) {
        fw::log("audio: cannot decode effect %s (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[fullPath] = c;
    return c;
}

bool SdlMixerAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return false;
    wake();
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) {
        // A wide fall starts one effect per falling tile in the same frame, far more than there are
        // channels, on every big move: say so once, and trace the rest only with debug lines on.
        if (droppedEffects_++ == 0) {
            fw::log(
                "audio: no free channel for %s; effects beyond %d at once are dropped (each one is "
                "logged with --verbose)",
                fullPath.c_str(), static_cast<int>(channelIds_.size()));
        } else {
            fw::logDebug("audio: no free channel for %s (%d dropped so far)", fullPath.c_str(),
                         droppedEffects_);
        }
        return false;
    }
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
    channelIds_[channel] = id;
    return true;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] == id) {
            channelIds_[ch] = 0;
            if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
        }
    }
    pauseIfSilent();
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    channelIds_.assign(channelIds_.size(), 0);
    pauseIfSilent();
}
void SdlMixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
    pauseIfSilent();
}
void SdlMixerAudioBackend::resumeAllEffects() {
    wake();
    Mix_Resume(-1);
}
void SdlMixerAudioBackend::preloadEffect(const std::string& fullPath) { chunk(fullPath); }

void SdlMixerAudioBackend::unloadEffect(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it == chunks_.end()) return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) {
            Mix_HaltChannel(static_cast<int>(ch));
            channelIds_[ch] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

}  // namespace fw
