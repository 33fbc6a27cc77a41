#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "Score.h"
#include "_Player.h"
#include "platform/FileUtils.h"
#include "platform/Language.h"
#include "store/UserDefault.h"

namespace {

// A scratch settings store (TIDEPOOL_FUZZ_DATA_DIR when set) and the texts the list titles use.
void setUpOnce() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const char* fromEnv = std::getenv("TIDEPOOL_FUZZ_DATA_DIR");
    std::filesystem::path base =
        fromEnv != nullptr && fromEnv[0] != '\0'
            ? std::filesystem::path(fromEnv)
            : std::filesystem::temp_directory_path() / ("tidepool-fuzz-scores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "data");
    std::filesystem::create_directories(base / "assets" / "localstrings");
    std::ofstream(base / "assets" / "localstrings" / "en.plist")
        << "<plist version=\"1.0\"><dict><key>VS_LOCAL_TITLE</key><string>Local</string>"
           "<key>LEADERBOARD_TIMESCOPE_ALLTIME</key><string>All time</string>"
           "<key>VS_GAMECENTER_TITLE</key><string>Service:</string></dict></plist>";
    fw::FileUtils::getInstance()->setSearchPaths({(base / "assets").string()});
    fw::setLanguageOverride("en");
    QRNLocalizedString::purgeCachedTables();
    fw::UserDefault::setDataDirectory((base / "data").string());
}

bool holdsSeparator(const std::string& text) {
    return text.find(kPlayerDataSplitString) != std::string::npos ||
           text.find(kPlayerInfoSplitString) != std::string::npos;
}

}  // namespace

int fuzzScores(const uint8_t* data, size_t size) {
    setUpOnce();
    // The first byte picks the mode being played (low bits), so strings for other modes arrive too,
    // and whether the main menu loaded that mode's list first (high bit clear) or the scores arrive
    // before any list of the mode was read.
    const int mode = size > 0 ? (data[0] & 0x7f) % 5 : 0;
    const bool menuLoadsFirst = size == 0 || (data[0] & 0x80) == 0;
    const std::string text =
        size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();

    std::string parsed = text;
    const int parsedMode = getModeFromScoresString(parsed);
    FUZZ_CHECK(parsed.size() <= text.size());
    FUZZ_CHECK(text.compare(0, parsed.size(), parsed) == 0);
    const std::string recordSeparator = kPlayerInfoSplitString;
    FUZZ_CHECK(parsed.empty() || (parsed.size() >= recordSeparator.size() &&
                                  parsed.compare(parsed.size() - recordSeparator.size(),
                                                 recordSeparator.size(), recordSeparator) == 0));
    std::vector<_Player> records;
    convertStringToPlayers(records, parsed);
    for (const _Player& p : records) {
        FUZZ_CHECK(!holdsSeparator(p.alias) && !holdsSeparator(p.playerID) && !holdsSeparator(p.title));
        FUZZ_CHECK(p.alias.size() + p.playerID.size() + p.title.size() <= text.size());
    }

    Score::sharedScore()->setModeType(mode);
    Players* players = Players::sharedPlayers();
    if (menuLoadsFirst) players->loadLocalData();
    players->updateLocalPlayers(text);
    // The list in memory is the stored one when it was loaded, or when a merge read and stored it.
    const bool listOfThisMode = menuLoadsFirst || (parsedMode == mode && !records.empty());

    const int place = players->getLocalPRankInLocal();
    FUZZ_CHECK(place >= 1 && place <= 9);
    fw::UserDefault* store = fw::UserDefault::getInstance();
    for (int index = 0; index < 9; ++index) {
        const _Player p = players->getPlayer(index);
        FUZZ_CHECK(p.photo >= 1 && p.photo <= 10);
        FUZZ_CHECK(p.level >= 1);
        if (listOfThisMode) {
            // What a merge leaves in memory is what is stored.
            FUZZ_CHECK(store->getIntegerForKey(Players::keyFor(mode, index + 1, 3), -1) == p.scores);
            FUZZ_CHECK(store->getStringForKey(Players::keyFor(mode, index + 1, 5), "") == p.playerID);
        }
    }
    return 0;
}
