/*
 * Keeps one in-memory flag that isOn and whiteFade read; loadSetting fills it from the store,
 * saveSetting writes both, and setOn changes it for this run only.
 */
#include "ReducedMotion.h"

#include "core/TransitionFade.h"
#include "store/UserDefault.h"

namespace {
bool reduced = false;
constexpr const char* kKey = "reducedMotion";
}  // namespace

bool ReducedMotion::isOn() { return reduced; }
void ReducedMotion::setOn(bool on) { reduced = on; }

void ReducedMotion::loadSetting() { reduced = fw::UserDefault::getInstance()->getBoolForKey(kKey, false); }

void ReducedMotion::saveSetting(bool on) {
    fw::UserDefault::getInstance()->setBoolForKey(kKey, on);
    reduced = on;
}

fw::TransitionFade* ReducedMotion::whiteFade(float durationSec, fw::Scene* scene) {
    // Both fades get the same duration.
    if (reduced) return fw::TransitionFade::createCrossFade(durationSec, scene);
    return fw::TransitionFade::create(durationSec, scene, fw::Color3B(255, 255, 255));
}
