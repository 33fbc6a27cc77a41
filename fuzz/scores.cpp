// libFuzzer target: the leaderboard scores string, from the mode type to the merge into the list.
#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzScores(data, size);
}
