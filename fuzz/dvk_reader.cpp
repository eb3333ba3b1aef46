// Arbitrary bytes as an instrument data file (.dvk), read as the main window's import reads it:
// from the file, as it goes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ByteSource.h"
#include "link/Dravik.h"

namespace {

// One file for the whole run, rewritten with each input; it goes when the process ends.
const std::string& InputFile() {
    struct File {
        std::string path;
        File() {
            const char* shm = "/dev/shm";
            const std::string folder =
                ::access(shm, W_OK) == 0 ? shm : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
            path = folder + "/zelmo_fuzz_dvk_" + std::to_string(::getpid()) + ".dvk";
        }
        ~File() { std::remove(path.c_str()); }
    };
    static const File file;
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputFile();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) __builtin_trap();
    FileByteSource source(path);
    TDravik store;
    store.ReadInstrumentFile(source);
    if (store.Count() > kMaxMeasures) __builtin_trap();
    return 0;
}
