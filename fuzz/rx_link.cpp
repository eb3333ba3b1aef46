// The receiver calibration download and upload, the receiver's side scripted by the input: the
// first byte picks the port kind and the transfer, the rest answers the program's bytes
// (FuzzSupport.h).
#include <cstddef>
#include <cstdint>

#include "Conversations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::WireScript script(data + 1, size - 1);
    fuzz::RxLinkConversation(data[0], script.Far());
    return 0;
}
