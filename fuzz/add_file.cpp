// "Add...": a survey file's readings appended to a loaded survey. The input: a two-byte
// little-endian length, that many bytes as the loaded survey's file, then the file being added.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Conversations.h"
#include "survey/Corvex.h"

namespace {
const uint8_t* Record(const std::vector<uint8_t>& file, size_t k) {
    return file.data() + kFileHeaderSize + k * kMeasureSize;
}
size_t Records(const std::vector<uint8_t>& file) {
    return file.size() > static_cast<size_t>(kFileHeaderSize) ? (file.size() - kFileHeaderSize) / kMeasureSize : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TCorvex& store = fuzz::RecycledStore();
    fuzz::InputReader in(data, size);
    const std::vector<uint8_t> loaded = in.Bytes(in.U16());
    const std::vector<uint8_t> added = in.Bytes(in.Left());

    store.FileStream.Clear();
    store.FileStream.Write(loaded.data(), static_cast<int64_t>(loaded.size()));
    store.LoadFromStream();
    const int before = store.Count();
    if (store.CanAddFile(added)) {
        fuzz::Require(added.size() >= static_cast<size_t>(kFileHeaderSize) && added[4] == store.SystemType);
        store.AppendFileReadings(added);
        store.LoadFromStream();
        // Every reading of both files, in order, up to the store's 64000.
        const size_t expected = std::min<size_t>(static_cast<size_t>(before) + Records(added), kMaxMeasures);
        fuzz::Require(static_cast<size_t>(store.Count()) == expected);
        for (size_t i = 0; i < expected; ++i) {
            const uint8_t* want =
                i < static_cast<size_t>(before) ? Record(loaded, i) : Record(added, i - static_cast<size_t>(before));
            fuzz::Require(std::memcmp(store.Measures[i].get(), want, kMeasureSize) == 0);
        }
    } else {
        fuzz::Require(store.Count() == before);
    }
    return 0;
}
