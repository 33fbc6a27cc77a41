// Merging the host's leaderboard into the local list: the text reading alone, and the full merge
// including the nine places stored in one settings transaction.
#include "Players.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QRNLocalizedString.h"
#include "Score.h"
#include "_Player.h"
#include "platform/FileUtils.h"
#include "platform/Language.h"
#include "store/UserDefault.h"

namespace {

// A settings store in a scratch folder (TMPDIR or /tmp), English texts, mode 2 loaded.
void setUpOnce() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tidepool-bench-players-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "data");
    std::filesystem::create_directories(base / "assets" / "localstrings");
    std::ofstream(base / "assets" / "localstrings" / "en.plist")
        << "<plist version=\"1.0\"><dict><key>VS_LOCAL_TITLE</key><string>Local</string>"
           "<key>LEADERBOARD_TIMESCOPE_ALLTIME</key><string>All time</string>"
           "<key>VS_GAMECENTER_TITLE</key><string>Service:</string></dict></plist>";
    fw::FileUtils::getInstance()->setSearchPaths({(base / "assets").string()});
    fw::setLanguageOverride("en");
    fw::UserDefault::setDataDirectory((base / "data").string());
    Score::sharedScore()->setModeType(2);
    Players::sharedPlayers()->loadLocalData();
}

// 100 leaderboard entries, best first, as the host sends them for mode 2.
std::string leaderboardOf100() {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        _Player p;
        p.photo = i % 10 + 1;
        p.level = 20 - i / 5;
        p.scores = 5000000 - i * 37000;
        p.alias = "Player " + std::to_string(i);
        p.playerID = "g" + std::to_string(100000 + i);
        p.title = std::to_string(p.level * 100 + p.photo);
        text += PlayerToString(p);
    }
    return text + "2";
}

void BM_readLeaderboardOf100(benchmark::State& state) {
    const std::string text = leaderboardOf100();
    for (auto _ : state) {
        std::string copy = text;
        int mode = getModeFromScoresString(copy);
        std::vector<_Player> records;
        convertStringToPlayers(records, copy);
        benchmark::DoNotOptimize(mode);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_readLeaderboardOf100);

void BM_mergeLeaderboardOf100(benchmark::State& state) {
    setUpOnce();
    const std::string text = leaderboardOf100();
    Players* players = Players::sharedPlayers();
    for (auto _ : state) {
        players->updateLocalPlayers(text);
        benchmark::DoNotOptimize(players->getLocalPRankInLocal());
    }
}
BENCHMARK(BM_mergeLeaderboardOf100);

}  // namespace
