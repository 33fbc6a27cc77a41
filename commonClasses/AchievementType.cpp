/*
 * Maps a mode type and an achievement number counted from 1 onto an enum value, a score threshold,
 * an identifier, a localisation key and image paths. Modes and achievement blocks are ordered
 * differently: line and classic swap places, so achievementModeBase must translate a mode before
 * the block-ordered name table can be used. Identifiers come from a config list read once on first
 * use, with generated names filling the gaps. Out-of-range input gives a fallback, an empty string
 * or zero.
 */
#include "AchievementType.h"

#include "core/Log.h"
#include "platform/Plist.h"
#include "platform/Value.h"

#include <vector>

namespace {

constexpr int kModeCount = 5;

// Scores of the ten achievements; classic asks more for the ninth, jumple far less throughout.
const int64_t kThresholdsDefault[kAchievementsPerMode] = {5000,   10000,  50000,   100000,  200000,
                                                          400000, 800000, 1000000, 1500000, 5000000};
const int64_t kThresholdsClassic[kAchievementsPerMode] = {5000,   10000,  50000,   100000,  200000,
                                                          400000, 800000, 1000000, 2500000, 5000000};
const int64_t kThresholdsJumple[kAchievementsPerMode] = {500,   2500,   5000,   10000,  25000,
                                                         50000, 100000, 200000, 350000, 500000};

// By achievement block (value / 10): the word of the localisation keys.
const char* const kNameWords[kModeCount] = {"Click", "Ripples", "Line", "Classic", "Jump"};

// By mode type: the block its achievements sit in.
const AchievementType kModeBases[kModeCount] = {kAchievementClick1, kAchievementRipples1, kAchievementClassic1,
                                               kAchievementLine1, kAchievementJumple1};

// By mode type (line's folder is "lines").
const char* const kPanelImages[kModeCount] = {
    "achievements/click/achievement_ui.png", "achievements/ripples/achievement_ui.png",
    "achievements/classic/achievement_ui.png", "achievements/lines/achievement_ui.png",
    "achievements/jumple/achievement_ui.png"};

const char* const kConfigFile = "config/tidepool.plist";
const char* const kIdentifiersKey = "AchievementIdentifiers";

std::vector<std::string> loadIdentifiers() {
    std::vector<std::string> ids;
    fw::ValueMap config = fw::readPlistDictionary(kConfigFile);
    auto found = config.find(kIdentifiersKey);
    if (found != config.end() && found->second.isVector()) {
        for (const fw::Value& v : found->second.asValueVector()) {
            if (int(ids.size()) == kAchievementCount) break;
            // A non-string entry still takes its slot as an empty string; skipping it would shift
            // the later identifiers onto the wrong achievements.
            ids.push_back(v.isString() ? v.asString() : std::string());
        }
    }
    int missing = 0;
    // Brings the list to exactly kAchievementCount entries, whether the key is absent, the list
    // short or an entry blank: an empty entry at index 7 becomes tidepool.achievement.7.
    for (int i = 0; i < kAchievementCount; ++i) {
        if (i >= int(ids.size())) ids.emplace_back();
        if (ids[size_t(i)].empty()) {
            ids[size_t(i)] = "tidepool.achievement." + std::to_string(i);
            ++missing;
        }
    }
    if (missing > 0) {
        fw::log("achievements: %d of %d identifiers missing from %s (%s); stand-in names used", missing,
                kAchievementCount, kConfigFile, kIdentifiersKey);
    }
    return ids;
}

}  // namespace

bool isAchievementType(int value) { return value >= 0 && value < kAchievementCount; }

AchievementType achievementModeBase(int mode) {
    if (mode < 0 || mode >= kModeCount) {
        fw::log("achievements: unknown mode type %d, read as click", mode);
        mode = 0;
    }
    return kModeBases[mode];
}

AchievementType achievementTypeFor(int mode, int k) {
    if (k < 1 || k > kAchievementsPerMode) {
        fw::log("achievements: no achievement %d in a mode (1-%d), read as 1", k, kAchievementsPerMode);
        k = 1;
    }
    // k counts from 1 while the base is already the mode's first achievement, hence the minus one:
    // k = 3 is base + 2.
    return AchievementType(int(achievementModeBase(mode)) + k - 1);
}

int64_t achievementThreshold(int mode, int k) {
    if (k < 1 || k > kAchievementsPerMode) {
        fw::log("achievements: no threshold for achievement %d (1-%d)", k, kAchievementsPerMode);
        return 0;
    }
    // Modes other than 2 and 4, unknown ones included, use the default table. For k = 9 classic
    // gives 2500000, jumple 350000 and the rest 1500000.
    const int64_t* table = mode == 2 ? kThresholdsClassic : mode == 4 ? kThresholdsJumple : kThresholdsDefault;
    return table[k - 1];
}

const std::string& achievementIdentifier(AchievementType type) {
    // Loaded at the first call and kept for the life of the program, so returned references stay
    // valid and later config changes go unseen.
    static const std::vector<std::string> ids = loadIdentifiers();
    static const std::string none;
    if (!isAchievementType(type)) return none;
    return ids[size_t(type)];
}

std::string achievementNameKey(AchievementType type) {
    if (!isAchievementType(type)) return std::string();
    // Value 32 gives block 3 and remainder 2, so the key is AchievementsString_Mode_Classic_3.
    return std::string("AchievementsString_Mode_") + kNameWords[type / kAchievementsPerMode] + "_" +
           std::to_string(type % kAchievementsPerMode + 1);
}

std::string achievementHeadImage(AchievementType type) {
    if (!isAchievementType(type)) return std::string();
    return "achievements/" + std::to_string(type % kAchievementsPerMode + 1) + ".png";
}

std::string achievementPanelImage(int mode) {
    // Unlike in achievementModeBase, an unknown mode is not read as click here but gets an empty
    // path.
    if (mode < 0 || mode >= kModeCount) return std::string();
    return kPanelImages[mode];
}
