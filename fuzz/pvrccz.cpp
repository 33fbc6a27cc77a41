// libFuzzer target: the PVR.CCZ texture reader.
#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzPvrCcz(data, size); }
