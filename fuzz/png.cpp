// libFuzzer target: the PNG texture reader.
#include <SDL.h>

#include "entries/FuzzEntries.h"

// SDL keeps its last error message in a buffer it allocates on first use and never frees; making
// it before the first input keeps that one allocation from being reported as a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_SetError("fuzzing");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzPng(data, size); }
