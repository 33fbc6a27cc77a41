// libFuzzer target: the key=value reader.
#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzKeyValue(data, size);
}
