// Any bytes as a survey file: loading must never read or write out of bounds.
#include <cstddef>
#include <cstdint>

#include "survey/Corvex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TCorvex* store = new TCorvex();  // one store: its 64000-slot array is large
    store->FileStream.Clear();
    store->FileStream.Write(data, static_cast<int64_t>(size));
    store->LoadFromStream();
    (void)store->CommentText();
    store->SaveToStream(TCorvex::kSaveAll, true, 0, 0);
    return 0;
}
