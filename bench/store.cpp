// Costs of the settings store: a committed set (one journal sync each), a read, a list place of
// six keys committed as one transaction, and opening a full store (its whole-file check included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "core/Log.h"
#include "store/UserDefault.h"

namespace {

// A scratch data folder for one benchmark, removed afterwards.
class ScratchStore {
public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tidepool-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        fw::UserDefault::setDataDirectory(folder_);
    }
    ~ScratchStore() {
        fw::UserDefault::getInstance()->close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

void BM_SetIntegerCommitted(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = fw::UserDefault::getInstance();
    int64_t n = 0;
    for (auto _ : state) store->setIntegerForKey("coins", ++n);
}
BENCHMARK(BM_SetIntegerCommitted)->Unit(benchmark::kMicrosecond);

void BM_GetInteger(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = fw::UserDefault::getInstance();
    for (int i = 0; i < 100; ++i) store->setIntegerForKey("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store->getIntegerForKey("key42", -1));
}
BENCHMARK(BM_GetInteger)->Unit(benchmark::kMicrosecond);

void BM_ListPlaceTransaction(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = fw::UserDefault::getInstance();
    int64_t n = 0;
    for (auto _ : state) {
        fw::UserDefault::Transaction place;
        ++n;
        for (int field = 1; field <= 6; ++field) store->setStringForKey("leader1p1m" + std::to_string(field), std::to_string(n));
    }
}
BENCHMARK(BM_ListPlaceTransaction)->Unit(benchmark::kMicrosecond);

void BM_OpenStore(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = fw::UserDefault::getInstance();
    for (int i = 0; i < 60; ++i) store->setStringForKey("leader" + std::to_string(i), std::string(40, 'x'));
    for (auto _ : state) {
        store->close();
        benchmark::DoNotOptimize(store->getIntegerForKey("coins", -1));
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

// A store as a player who has played every mode has it: the six keys of the nine places of all five
// lists, the coins, the counters and the flags.
std::string fillLikeAPlayedStore() {
    auto* store = fw::UserDefault::getInstance();
    for (int mode = 0; mode < 5; ++mode) {
        for (int place = 1; place <= 9; ++place) {
            std::string key = "leader" + std::to_string(mode) + "p" + std::to_string(place) + "m";
            store->setIntegerForKey(key + "1", place);
            store->setIntegerForKey(key + "2", 10 - place);
            store->setIntegerForKey(key + "3", 1455000 / place);
            store->setStringForKey(key + "4", "Captain Murk");
            store->setStringForKey(key + "5", place == 9 ? "localplayerid" : "");
            store->setStringForKey(key + "6", "All time Service: a title from the host");
        }
    }
    for (const char* key : {"coins", "countClick", "countRipples", "countClassic", "countLine", "countJumple",
                            "runAppTimes", "AdmobHidden", "TimeLastHidden", "ReviewAddedCoin"}) {
        store->setIntegerForKey(key, 42);
    }
    store->setStringForKey("localName", "Ann");
    store->setStringForKey("policyKey", "1");
    std::string path = store->getDatabasePath();
    store->close();
    return path;
}

void BM_OpenFullStore(benchmark::State& state) {
    ScratchStore scratch;
    fillLikeAPlayedStore();
    auto* store = fw::UserDefault::getInstance();
    for (auto _ : state) {
        store->close();
        benchmark::DoNotOptimize(store->getIntegerForKey("coins", -1));
    }
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMicrosecond);

// The check alone, quick and full, on the same full store: what the full check adds to an open.
void checkFullStore(benchmark::State& state, const char* pragma) {
    ScratchStore scratch;
    std::string path = fillLikeAPlayedStore();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}
void BM_QuickCheckFullStore(benchmark::State& state) { checkFullStore(state, "PRAGMA quick_check"); }
void BM_IntegrityCheckFullStore(benchmark::State& state) { checkFullStore(state, "PRAGMA integrity_check"); }
BENCHMARK(BM_QuickCheckFullStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntegrityCheckFullStore)->Unit(benchmark::kMicrosecond);

}  // namespace
