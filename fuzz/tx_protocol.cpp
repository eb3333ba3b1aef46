// The transmitter commands of the calibration program, the transmitter's side scripted by the
// input: a command byte, an options byte, then the answers to the program's bytes (FuzzSupport.h).
#include <cstddef>
#include <cstdint>

#include "Conversations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::WireScript script(data + 2, size - 2);
    fuzz::TxConversation(data[0], data[1], script.Far());
    return 0;
}
