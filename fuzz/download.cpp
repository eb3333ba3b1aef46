// A download through the real serial port, the receiver's answers scripted by the input: the first
// byte picks the range and filter, the rest answers the program's bytes one by one (FuzzSupport.h).
#include <cstddef>
#include <cstdint>

#include "Conversations.h"

// The readings the download stored; the seed test expects some from a valid conversation.
int FuzzDownload(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::WireScript script(data + 1, size - 1);
    return fuzz::DownloadConversation(data[0], script.Far());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDownload(data, size);
    return 0;
}
