// libFuzzer target: the bitmap-font .fnt reader and the text layout over what it accepts.
#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzBMFont(data, size); }
