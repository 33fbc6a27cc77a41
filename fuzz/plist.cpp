// libFuzzer target: the XML property-list reader.
#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzPlist(data, size); }
