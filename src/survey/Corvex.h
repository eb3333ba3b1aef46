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

    // What SaveToStream writes into FileStream: the header alone (over the image as it is), or the
    // whole file image.
    static constexpr int kSaveHeader = 1;
    static constexpr int kSaveAll = 2;

    // What a derived store (an instrument's download or file) answers in its own way.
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
    // "Add...": a survey file's readings may join the store when the file holds whole readings of
    // the store's model.
    bool CanAddFile(const std::vector<uint8_t>& file) const;
    // Makes the file image mirror the store, then appends the file's readings to it: the next
    // LoadFromStream lists them after the store's own.
    void AppendFileReadings(const std::vector<uint8_t>& file);
    // folder ends with '/'; writes folder + name + "_" + (first + 1) + ".zel" per run of a name.
    // Returns the number of files written.
    int SplitOnName(const std::string& folder);
    // The file-name part that SplitOnName makes of a reading name: no separators, no "..",
    // no control or reserved characters, UTF-8.
    static std::string SafeFileNamePart(const char* name, size_t size);

    // -- spacing, selection, averaging, corrections, GPS (operations)
    // TSpacing and TFilterLimits are in survey/Tools.h. Row lists: only the kept flags are read,
    // except by the sort, which moves them with the readings.
    void IncrementSpacing(float dX, float dY, float dZ, const RowList& rows);
    void MultiplySpacing(float fX, float fY, float fZ, const RowList& rows);
    void RejectSpacing(float x0, float y0, float z0, float x1, float y1, float z1, const RowList& rows);
    void ReplaceSpacing(float x, float y, float z, float newX, float newY, float newZ, const RowList& rows);
    // The distinct positions of the kept readings, by Y then X; returns their number.
    int GetTopographyGrid(std::vector<struct TSpacing>& nodes, const RowList& rows);
    // Returns the number of kept readings that no node matches (they keep their Z).
    int SetTopographyGrid(int count, const std::vector<struct TSpacing>& nodes, const RowList& rows);
    // Ascending Y within each separation, then ascending X within each Y; stable.
    void SortByXYSpacing(RowList& rows);
    float GetMidPoint(int index) const;
    float PseudoDepth(int index) const;

    void SelectFrequency(float f, const RowList& rows);
    void UnselectFrequency(float f, const RowList& rows);
    void RejectSeparation(float d, const RowList& rows);
    void SelectSeparation(float d, const RowList& rows);
    void RejectOverload(const RowList& rows);
    void GetFilterLimits(struct TFilterLimits& limits, const RowList& rows);
    void ApplyFilterLimits(const struct TFilterLimits& limits, const RowList& rows);
    // The distinct (separation, vertical loop 0/1) pairs in order of first appearance; no bound
    // of its own. Returns their number.
    int ListSeparations(std::vector<float>& separations, std::vector<int32_t>& loops, const RowList& rows);
    void ChangeName(const std::string& name8bit, const RowList& rows);

    bool HasRxTilt(const RowList& rows);
    void AverageSameSpacing(const RowList& rows);
    void RxTiltCorrection(const RowList& rows);
    void PhaseCorrection(const RowList& rows, double angleMrad);

    bool HasSameSpacing(const RowList& rows);
    // Returns the number of stations left uncorrected because the true in-phase gives them no
    // positive gain (they are also reported through the host).
    int TxRxDistanceCorrection(const RowList& rows, float f, float b);
    // refIndex 0-based; does nothing for an index that designates no reading, and throws before
    // any change when the reference's latitude or longitude is not a finite number.
    void AdjustXSpacingWithGps(int refIndex, const RowList& rows);

    // -- export writers
    // Each empties ExportStream and writes its whole file into it; rows are read only for their
    // kept flags.
    void ExportGeosoftXyz(const RowList& rows);
    // loop: 0 horizontal, 1 vertical; component: 0 HZ, 1 HX, 2 HY.
    void ExportIxRes(const RowList& rows, float separation, int loop, int component);
    // listCaptions: the list view's captions (UTF-8) in display order, the row-number column
    // first; tabColumn: the main window's column flags.
    void ExportSpreadsheet(char separator, const RowList& rows, const std::vector<std::string>& listCaptions,
                           const std::array<int32_t, 128>& tabColumn);
    // The track writers leave out a kept reading whose latitude or longitude is not a finite
    // number and return how many they left out; an elevation that is not finite is written as
    // the format's "no elevation". path: the 8-bit name the file will be saved under.
    int ExportKml(const RowList& rows, const std::string& path);
    int ExportPcx5(const RowList& rows);
    int ExportGpx(const RowList& rows);

    // Fields, in the order of the survey file's header.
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
    int WriteRuns(const std::string& folder);
};
