// A download and erase through the USB port over an adapter that fails as the input says: a count
// byte and that many fault bytes (one per read or status query), a byte for the range and filter,
// then the receiver's answers (FuzzSupport.h).
#include <cstddef>
#include <cstdint>

#include "Conversations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader in(data, size);
    const std::vector<uint8_t> faults = in.Bytes(in.Byte());
    const uint8_t config = in.Byte();
    fuzz::WireScript script(in.Here(), in.Left());
    fuzz::UsbConversation(faults, config, script.Far());
    return 0;
}
