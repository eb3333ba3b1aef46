// The erase that follows a download, the receiver's replies scripted by the input: two bytes give
// the range, the rest answers the program's bytes (FuzzSupport.h).
#include <cstddef>
#include <cstdint>

#include "Conversations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::WireScript script(data + 2, size - 2);
    fuzz::EraseConversation(data[0], data[1], script.Far());
    return 0;
}
