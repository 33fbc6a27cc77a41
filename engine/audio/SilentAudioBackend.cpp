#include "audio/AudioBackend.h"

namespace fw {

bool SilentAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    calls_.push_back({"playMusic", fullPath, loop, 0, 0});
    return true;
}
void SilentAudioBackend::stopMusic() { calls_.push_back({"stopMusic", "", false, 0, 0}); }
void SilentAudioBackend::pauseMusic() { calls_.push_back({"pauseMusic", "", false, 0, 0}); }
void SilentAudioBackend::resumeMusic() { calls_.push_back({"resumeMusic", "", false, 0, 0}); }
void SilentAudioBackend::setMusicVolume(float volume) { calls_.push_back({"setMusicVolume", "", false, volume, 0}); }
bool SilentAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) {
    calls_.push_back({"playEffect", fullPath, loop, volume, id});
    return true;
}
void SilentAudioBackend::stopEffect(unsigned id) { calls_.push_back({"stopEffect", "", false, 0, id}); }
void SilentAudioBackend::stopAllEffects() { calls_.push_back({"stopAllEffects", "", false, 0, 0}); }
void SilentAudioBackend::pauseAllEffects() { calls_.push_back({"pauseAllEffects", "", false, 0, 0}); }
void SilentAudioBackend::resumeAllEffects() { calls_.push_back({"resumeAllEffects", "", false, 0, 0}); }
void SilentAudioBackend::preloadEffect(const std::string& fullPath) {
    calls_.push_back({"preloadEffect", fullPath, false, 0, 0});
}
void SilentAudioBackend::unloadEffect(const std::string& fullPath) {
    calls_.push_back({"unloadEffect", fullPath, false, 0, 0});
}

}  // namespace fw
