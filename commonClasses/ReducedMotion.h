// The player's wish for less movement on screen: decorative motion (idle swimming, the menu
// ring's turning, screen shakes and flashes, the white flash between screens) is left out, while
// every rule and timing of play stays as it is.
#pragma once

namespace fw {
class Scene;
class TransitionFade;
}  // namespace fw

class ReducedMotion {
public:
    // Off unless the settings store says "reducedMotion" or the launcher turned it on.
    static bool isOn();
    static void setOn(bool on);
    // Reads the stored setting (once the settings store is set up).
    static void loadSetting();
    // Stores `on` as the player's setting and applies it.
    static void saveSetting(bool on);
    // The change to `scene` through white, or a plain cross-fade with reduced motion.
    static fw::TransitionFade* whiteFade(float durationSec, fw::Scene* scene);
};
