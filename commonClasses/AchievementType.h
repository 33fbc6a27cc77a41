// The 50 achievements: ten score thresholds for each mode, with their game-service identifiers,
// localised names and head images.
#pragma once

#include <cstdint>
#include <string>

// Value = mode base + k − 1 for the k-th achievement of a mode. The bases do not follow the mode
// numbers: click 0, ripples 10, line 20, classic 30, jumple 40.
enum AchievementType : int {
    kAchievementClick1 = 0,
    kAchievementClick10 = 9,
    kAchievementRipples1 = 10,
    kAchievementRipples10 = 19,
    kAchievementLine1 = 20,
    kAchievementLine10 = 29,
    kAchievementClassic1 = 30,
    kAchievementClassic10 = 39,
    kAchievementJumple1 = 40,
    kAchievementJumple10 = 49,
};

// Achievements per mode and in all.
constexpr int kAchievementsPerMode = 10;
constexpr int kAchievementCount = 50;

// True for the values 0–49.
bool isAchievementType(int value);
// The first achievement of mode type `mode` (0–4); other modes are logged and read as click.
AchievementType achievementModeBase(int mode);
// The k-th (1–10) achievement of mode type `mode`.
AchievementType achievementTypeFor(int mode, int k);
// The score (compared with the shown score) that earns the k-th (1–10) achievement of mode type
// `mode`; 0 for a k outside 1–10 (logged).
int64_t achievementThreshold(int mode, int k);
// The game-service identifier of `type`, from the "AchievementIdentifiers" list of
// config/tidepool.plist (read once). When the list is missing or short a stand-in identifier is used,
// with one log line, so achievements still work within the process. Empty for an invalid type.
const std::string& achievementIdentifier(AchievementType type);
// The localisation key of the name, e.g. "AchievementsString_Mode_Ripples_3" for 12; empty for an
// invalid type.
std::string achievementNameKey(AchievementType type);
// "achievements/1.png" … "achievements/10.png" by the value mod 10; empty for an invalid type.
std::string achievementHeadImage(AchievementType type);
// The banner panel image of mode type `mode` ("achievements/click/achievement_ui.png" …); empty
// for an unknown mode.
std::string achievementPanelImage(int mode);
