// libFuzzer target: the input-script reader and its replay into the input queue.
#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzInputScript(data, size); }
