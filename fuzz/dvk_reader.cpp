// Arbitrary bytes as an instrument data file (.dvk).
#include <cstddef>
#include <cstdint>

#include "base/ByteStream.h"
#include "link/Dravik.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteStream source;
    source.Write(data, static_cast<int64_t>(size));
    source.SetPosition(0);
    TDravik store;
    store.ReadInstrumentFile(source);
    if (store.Count() > kMaxMeasures) __builtin_trap();
    return 0;
}
