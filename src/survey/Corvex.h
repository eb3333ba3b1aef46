#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "base/Host.h"
#include "survey/Measure.h"
#include "survey/RowList.h"

constexpr int kMaxMeasures = 64000;
constexpr uint32_t kFileTag = 0x80000001u;
constexpr int kCommentSize = 1024;
constexpr int kFileHeaderSize = 4 + 1 + kCommentSize;  // 1029

// Model type codes of the survey file.
enum : uint8_t { kSystemNone = 0, kSystemCorvex = 1, kSystemDravik10 = 2, kSystemDravik4 = 3 };

// The survey store: up to 64000 readings, the header of the survey file, the file image and
// the export buffer. Its processing operations and export writers are member operations.
class TCorvex {
public:
    // host: the window services (messages, progress, cursor, clock); it must outlive the store.
    explicit TCorvex(Host& host = NullHost::Instance());
    virtual ~TCorvex();
    TCorvex(const TCorvex&) = delete;
    TCorvex& operator=(const TCorvex&) = delete;

    // Virtual slots, in the original's order.
    virtual int FrequencyOfIndex(int index);
    virtual int FrequencyIndexOf(int reading);
    virtual void LoadFromStream();
    virtual void SaveToStream(int mode, bool validOnly, int first, int last);
    virtual void WriteFormattedText(std::vector<std::string>& lines, const RowList& rows);

    void SetKept(int index, bool kept);
    // Number of readings: the slots up to the first empty one.
    int Count() const;
    // The reading walk: index 0, 1, ... up to the first empty slot or the end of the row list,
    // calling f(index) for each kept row.
    template <typename F>
    void ForEachKept(const RowList& rows, F&& f) const {
        const int n = std::min(Count(), rows.Count());
        for (int i = 0; i < n; ++i)
            if (rows.Kept(i)) f(i);
    }

    void SaveToFile(const std::string& fileName);
    // folder ends with '/'; writes folder + name + "_" + (first + 1) + ".zel" per run of a name.
    void SplitOnName(const std::string& folder);
    // The file-name part that SplitOnName makes of a reading name: no separators, no "..",
    // no control or reserved characters, UTF-8.
    static std::string SafeFileNamePart(const char* name, size_t size);

    // -- spacing, selection, averaging, corrections, GPS (operations)

    // -- export writers

    // Fields, in the original's order.
    uint32_t FileTag = kFileTag;
    uint8_t SystemType = kSystemNone;
    ByteStream FileStream;
    ByteStream ExportStream;
    char Comment[kCommentSize] = {};
    std::array<std::unique_ptr<TMeasure>, kMaxMeasures> Measures;

    // The window services; the main window's row list when one is shown (the progress bar's
    // maximum of SaveToStream is its count).
    Host& host;
    const RowList* ListRows = nullptr;

    // The comment as text (never trusting its NUL).
    std::string CommentText() const;
    void SetCommentText(const std::string& text8bit);

private:
    void WriteRuns(const std::string& folder);
};
