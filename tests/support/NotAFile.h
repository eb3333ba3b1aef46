#pragma once
// Names that hold no file, as a save or a print to a PDF meets them: a FIFO, a link to it, a device
// and a folder, each with the words a save refuses it in. Free of Qt and GoogleTest: every test
// program can use it.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

struct NotAFile {
    std::string path;
    const char* why;

    std::string Refusal() const { return "Cannot write \"" + path + "\": " + why; }

    // pipe.pdf (a FIFO, first), link.pdf (a link to it) and folder.pdf made in `folder`, and
    // /dev/null; none when one cannot be made.
    static std::vector<NotAFile> MakeIn(const std::string& folder) {
        const std::string fifo = folder + "/pipe.pdf", link = folder + "/link.pdf", dir = folder + "/folder.pdf";
        if (::mkfifo(fifo.c_str(), 0600) != 0 || ::symlink(fifo.c_str(), link.c_str()) != 0 ||
            ::mkdir(dir.c_str(), 0700) != 0)
            return {};
        return {{fifo, kFifo}, {link, kFifo}, {"/dev/null", kDevice}, {dir, "it is a folder, not a file."}};
    }
    static constexpr const char* kFifo = "it is a FIFO (named pipe), not a file.";
    static constexpr const char* kDevice = "it is a device, not a file.";
};
