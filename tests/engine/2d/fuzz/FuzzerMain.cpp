// libFuzzer's entry for the property-list reader.
#include "PropertyListFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::fuzzPropertyList(data, size);
    return 0;
}
