/*
 * Resolves game paths to files and passes sound requests to the current backend. Music state and
 * both volumes are kept here rather than asked of the backend, so they survive or are reset by
 * choice when it is swapped. Play and preload requests go through resolve() first, and a file that
 * is not found never reaches the backend.
 */
#include "audio/AudioEngine.h"

#include <algorithm>

#include "core/Log.h"
#include "platform/FileUtils.h"

namespace fw {

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* engine = new AudioEngine();  // never destroyed: sounds may play until exit
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {
    resolver_ = [](const std::string& path) {
        FileUtils* files = FileUtils::getInstance();
        return files->isFileExist(path) ? files->fullPathForFilename(path) : std::string();
    };
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    musicPlaying_ = false;
    musicPaused_ = false;
    // A new backend has not heard the current music volume, so it is told at once. The effects
    // volume needs no such step, as it travels with each playEffect call.
    backend_->setMusicVolume(musicVolume_);
}

SilentAudioBackend* AudioEngine::useSilentBackend() {
    setBackend(nullptr);
    auto* silent = getSilentBackend();
    // setBackend() has just recorded a setMusicVolume call; clearing it lets the caller start from
    // an empty record.
    silent->clear();
    return silent;
}

SilentAudioBackend* AudioEngine::getSilentBackend() const { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

void AudioEngine::setPathResolver(PathResolver resolver) {
    // An empty function is ignored, so resolver_ can always be called.
    if (resolver) resolver_ = std::move(resolver);
}

std::string AudioEngine::resolve(const std::string& path) const {
    std::string full = path.empty() ? std::string() : resolver_(path);
    if (full.empty()) fw::log("audio: sound file not found: \"%s\"; nothing plays", path.c_str());
    return full;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    // A missing file leaves the music that was already playing untouched.
    if (full.empty()) return;
    musicPlaying_ = backend_->playMusic(full, loop);
    musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic() {
    backend_->stopMusic();
    musicPlaying_ = false;
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseMusic();
    // Pausing counts only while music is started.
    if (musicPlaying_) musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeMusic();
    musicPaused_ = false;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (full.empty()) return 0;
    unsigned id = nextEffectId_++;
    // After id 4294967295 the counter overflows to 0 and is moved on to 1.
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 stays "no effect" after wrap-around
    // A start that fails still uses up its id.
    return backend_->playEffect(id, full, loop, effectsVolume_) ? id : 0;
}

void AudioEngine::stopEffect(unsigned id) {
    if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }
void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }
void AudioEngine::setEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty()) backend_->preloadEffect(full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    // Calls the resolver directly instead of resolve(), so unloading a missing file logs nothing.
    std::string full = resolver_(path);
    if (!full.empty()) backend_->unloadEffect(full);
}

}  // namespace fw
