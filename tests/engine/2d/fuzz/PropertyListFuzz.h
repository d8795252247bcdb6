// The one entry point through which both the libFuzzer target and the corpus replay feed bytes to
// the property-list reader. It aborts when a result breaks the reader's promises.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void fuzzPropertyList(const uint8_t* data, size_t size);

} // namespace test
