// libFuzzer target: texture-atlas property lists read into sprite frames.
#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzAtlas(data, size); }
