// Costs of the settings store: a committed set (one journal sync each), a read, and a list place of
// six keys committed as one transaction.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
