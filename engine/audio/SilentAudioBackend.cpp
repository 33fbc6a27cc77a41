/*
 * Plays nothing: each playback call is turned into one entry, in call order, and handed to
 * record(), which keeps a bounded history.
 */
#include "audio/AudioBackend.h"

#include <utility>

namespace fw {

// Dropping half at once makes the costly front erase rare. With a limit of 10, the 11th call
// erases the oldest 5 and leaves 6, so indexes into the history shift.
void SilentAudioBackend::record(AudioCall call) {
    // A headless run can go on for hours: keep the latest calls, not every call ever made.
    if (calls_.size() >= kMaxRecordedCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxRecordedCalls / 2);
    calls_.push_back(std::move(call));
}

bool SilentAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    // Values go by position: call name, path, loop, volume, effect id; unused ones get "", false
    // or 0.
    record({"playMusic", fullPath, loop, 0, 0});
    return true;
}
void SilentAudioBackend::stopMusic() { record({"stopMusic", "", false, 0, 0}); }
void SilentAudioBackend::pauseMusic() { record({"pauseMusic", "", false, 0, 0}); }
void SilentAudioBackend::resumeMusic() { record({"resumeMusic", "", false, 0, 0}); }
void SilentAudioBackend::setMusicVolume(float volume) { record({"setMusicVolume", "", false, volume, 0}); }
// Succeeds without checking the path, so a missing file goes unnoticed here.
bool SilentAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) {
    record({"playEffect", fullPath, loop, volume, id});
    return true;
}
// The id is logged as given, even if no effect was started with it.
void SilentAudioBackend::stopEffect(unsigned id) { record({"stopEffect", "", false, 0, id}); }
void SilentAudioBackend::stopAllEffects() { record({"stopAllEffects", "", false, 0, 0}); }
void SilentAudioBackend::pauseAllEffects() { record({"pauseAllEffects", "", false, 0, 0}); }
void SilentAudioBackend::resumeAllEffects() { record({"resumeAllEffects", "", false, 0, 0}); }
void SilentAudioBackend::preloadEffect(const std::string& fullPath) {
    record({"preloadEffect", fullPath, false, 0, 0});
}
void SilentAudioBackend::unloadEffect(const std::string& fullPath) {
    record({"unloadEffect", fullPath, false, 0, 0});
}

}  // namespace fw
