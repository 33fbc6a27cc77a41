// Achievements on the host's game service. Without a host nothing is unlocked and nothing reads as
// unlocked.
#pragma once

class GameCenterHelper {
public:
    // Unlocks the achievement `identifier`; `percent` is not passed on (the service only unlocks).
    static void reportAchievement(const char* identifier, double percent);
    // True when the achievement is already unlocked; false when unavailable.
    static bool getAchievementForIdentifier(const char* identifier);
};
