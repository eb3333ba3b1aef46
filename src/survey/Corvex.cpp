#include "survey/Corvex.h"

#include <algorithm>
#include <cstring>

#include "base/DateTime.h"
#include "base/LittleEndian.h"
#include "base/Text.h"

TCorvex::TCorvex(Host& h) : host(h) {
    const std::string created = "Create at " + Utf8ToCp1252(DateTimeToStr(host.GetClock().Now()));
    CopyToField(Comment, sizeof Comment, created);
}

TCorvex::~TCorvex() = default;

int TCorvex::FrequencyOfIndex(int) { return 0; }
int TCorvex::FrequencyIndexOf(int) { return 0; }
void TCorvex::WriteFormattedText(std::vector<std::string>&, const RowList&) {}

void TCorvex::SetKept(int index, bool kept) {
    if (index < 0 || index >= kMaxMeasures || !Measures[index]) return;
    Measures[index]->Status = kept ? 0 : 1;
}

int TCorvex::Count() const {
    int n = 0;
    while (n < kMaxMeasures && Measures[n]) ++n;
    return n;
}

std::string TCorvex::CommentText() const { return BoundedText(Comment, sizeof Comment); }

void TCorvex::SetCommentText(const std::string& text8bit) { CopyToField(Comment, sizeof Comment, text8bit); }

void TCorvex::LoadFromStream() {
    FileStream.SetPosition(0);
    uint8_t tag[4] = {};
    FileStream.Read(tag, 4);
    FileTag = le::U32(tag);
    FileStream.Read(&SystemType, 1);
    FileStream.Read(Comment, sizeof Comment);

    int slot = 0;
    for (; slot < kMaxMeasures; ++slot) {
        // A reading left in the slot is reused: the same as deleting it and making a zeroed one.
        auto& m = Measures[slot];
        if (m)
            *m = TMeasure();
        else
            m = std::make_unique<TMeasure>();
        if (FileStream.Read(m.get(), kMeasureSize) < static_cast<int64_t>(kMeasureSize)) {
            m.reset();
            break;
        }
    }
    if (slot == kMaxMeasures) {
        uint8_t scratch[kMeasureSize];
        if (FileStream.Read(scratch, kMeasureSize) == static_cast<int64_t>(kMeasureSize))
            host.MessageBox(std::to_string(kMaxMeasures) + " data points max kept", "WARNING", MsgButtons::Ok,
                            MsgIcon::Warning);
    }
}

void TCorvex::SaveToStream(int mode, bool validOnly, int first, int last) {
    FileStream.SetPosition(0);
    FileTag = kFileTag;
    if (mode != kSaveHeader) FileStream.SetSize(0);
    uint8_t tag[4];
    le::Put<uint32_t>(tag, FileTag);
    FileStream.Write(tag, 4);
    FileStream.Write(&SystemType, 1);
    FileStream.Write(Comment, sizeof Comment);
    if (mode == kSaveHeader) return;

    host.SetProgressRange(0, ListRows ? ListRows->Count() : Count());
    host.SetProgressPosition(0);
    const int begin = std::max(first, 0);
    const int end = last == 0 ? kMaxMeasures : std::min(last, kMaxMeasures);
    // The image in one allocation of the size it needs: a few readings do not take 20 MB.
    int readings = 0;
    while (begin + readings < end && Measures[begin + readings]) ++readings;
    FileStream.Reserve(FileStream.Position() + readings * static_cast<int64_t>(kMeasureSize));
    for (int i = begin; i < end; ++i) {
        const TMeasure* m = Measures[i].get();
        if (!m) break;
        if (!validOnly || m->Status == 0) FileStream.Write(m, kMeasureSize);
        if (i % 100 == 0) host.SetProgressPosition(i);
    }
    FileStream.SetSize(FileStream.Position());
    host.SetProgressPosition(0);
}

void TCorvex::SaveToFile(const std::string& fileName) {
    if (fileName.empty()) return;
    BusyCursor busy(host);
    SaveToStream(TCorvex::kSaveAll, false, 0, 0);
    FileStream.SaveToFile(fileName);
}

std::string TCorvex::SafeFileNamePart(const char* name, size_t size) {
    std::string part = BoundedText(name, size);
    for (char& c : part) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c)) c = '_';
    }
    // ".." anywhere could climb out of the folder on a system that treats the name as a path.
    for (size_t at = part.find(".."); at != std::string::npos; at = part.find("..", at)) part.replace(at, 2, "__");
    return Cp1252ToUtf8(part);
}

bool TCorvex::CanAddFile(const std::vector<uint8_t>& file) const {
    return file.size() >= static_cast<size_t>(kFileHeaderSize) && (file.size() - kFileHeaderSize) % kMeasureSize == 0 &&
           file[4] == SystemType;
}

void TCorvex::AppendFileReadings(const std::vector<uint8_t>& file) {
    SaveToStream(kSaveAll, false, 0, 0);
    if (file.size() <= static_cast<size_t>(kFileHeaderSize)) return;
    const size_t records = (file.size() - kFileHeaderSize) / kMeasureSize;
    FileStream.SetPosition(FileStream.Size());
    FileStream.Write(file.data() + kFileHeaderSize, static_cast<int64_t>(records * kMeasureSize));
}

int TCorvex::SplitOnName(const std::string& folder) {
    int written = 0;
    try {
        written = WriteRuns(folder);
    } catch (...) {
        SaveToStream(TCorvex::kSaveAll, false, 0, 0);
        throw;
    }
    // Leave the image mirroring the whole survey, so that appending to it loses nothing.
    SaveToStream(TCorvex::kSaveAll, false, 0, 0);
    return written;
}

int TCorvex::WriteRuns(const std::string& folder) {
    int start = 0, written = 0;
    while (start < kMaxMeasures && Measures[start]) {
        const char* name = Measures[start]->Name;
        const std::string key = BoundedText(name, sizeof Measures[start]->Name);
        const int first = start;
        int end = kMaxMeasures;
        for (int i = start + 1; i < kMaxMeasures; ++i) {
            const TMeasure* m = Measures[i].get();
            if (m && m->Status != 0) continue;
            if (m && BoundedText(m->Name, sizeof m->Name) == key) continue;
            end = i;
            break;
        }
        if (!folder.empty()) {
            SaveToStream(TCorvex::kSaveAll, true, first, end);
            FileStream.SaveToFile(folder + SafeFileNamePart(name, sizeof Measures[start]->Name) + "_" +
                                  std::to_string(first + 1) + ".zel");
            ++written;
        }
        if (end >= kMaxMeasures) break;
        start = end;
    }
    return written;
}
