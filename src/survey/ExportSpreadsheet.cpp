#include <algorithm>
#include <cstring>
#include <string>

#include "base/DateTime.h"
#include "base/NumberFormat.h"
#include "base/Text.h"
#include "survey/Columns.h"
#include "survey/Corvex.h"
#include "survey/ExportText.h"

namespace {

struct Shown {
    int id;
    ColumnForm form;
    int decimals;
};

// A cell that a CSV reader would split or join (the separator, a quote, a line break) is quoted,
// its quotes doubled; any other cell goes as it stands.
bool NeedsQuotes(std::string_view cell, char separator) {
    for (char c : cell)
        if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void AppendCell(std::string& out, std::string_view cell, char separator) {
    if (!NeedsQuotes(cell, separator)) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The cells are written in place into the export buffer: a survey of 64000 readings gives
// millions of them.
class Output {
public:
    explicit Output(ByteStream& stream) : stream_(stream) {}
    ~Output() {
        stream_.SetSize(static_cast<int64_t>(len_));
        stream_.SetPosition(static_cast<int64_t>(len_));
    }
    // Makes room for `extra` bytes; every Put below must stay within it.
    void Room(size_t extra) {
        const size_t size = static_cast<size_t>(stream_.Size());
        if (size < len_ + extra) stream_.SetSize(static_cast<int64_t>(std::max(size * 2, len_ + extra)));
        data_ = reinterpret_cast<char*>(stream_.Data());
    }
    void Put(char c) { data_[len_++] = c; }
    void Put(std::string_view s) {
        std::memcpy(data_ + len_, s.data(), s.size());
        len_ += s.size();
    }
    // Cells are at most kPatternMax bytes before quoting.
    void PutCell(std::string_view s, char separator) {
        if (!NeedsQuotes(s, separator)) return Put(s);
        std::string quoted;
        AppendCell(quoted, s, separator);
        Put(quoted);
    }
    void PutNumber(double value, int decimals, char decimalSeparator, char separator) {
        const size_t n = exporttext::WritePattern(data_ + len_, value, decimals, decimalSeparator);
        if (decimalSeparator != separator || std::memchr(data_ + len_, separator, n) == nullptr) {
            len_ += n;
            return;
        }
        std::memmove(data_ + len_ + 1, data_ + len_, n);
        data_[len_] = '"';
        len_ += n + 1;
        Put('"');
    }

private:
    ByteStream& stream_;
    char* data_ = nullptr;
    size_t len_ = 0;
};

}  // namespace

void TCorvex::ExportSpreadsheet(char separator, const RowList& rows, const std::vector<std::string>& listCaptions,
                                const std::array<int32_t, 128>& tabColumn) {
    ExportStream.Clear();
    const char decimal = UserDecimalSeparator();
    std::string header;
    for (size_t c = 1; c < listCaptions.size(); ++c) {
        header += separator;
        AppendCell(header, Utf8ToCp1252(listCaptions[c]), separator);
    }
    header += "\r\n";

    std::vector<Shown> shown;
    for (int id = 0; id < kColumnCount; ++id)
        if (tabColumn[static_cast<size_t>(id)] != 0) shown.push_back({id, ColumnTextForm(id), ColumnDecimals(id)});
    // Numbers take at most kPatternMax characters; names and dates are far shorter.
    const size_t rowRoom = shown.size() * (2 * exporttext::kPatternMax + 3) + 2;

    Output out(ExportStream);
    out.Room(header.size() + static_cast<size_t>(Count()) * (shown.size() * 8 + 2) + rowRoom);
    out.Put(header);
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[static_cast<size_t>(i)];
        out.Room(rowRoom);
        for (const Shown& c : shown) {
            out.Put(separator);
            switch (c.form) {
            case ColumnForm::Text:
            case ColumnForm::Letter: out.PutCell(ColumnText(m, c.id, decimal), separator); break;
            // Always both parts, midnight too: unlike the list, which drops a zero time.
            case ColumnForm::DateTime: out.PutCell(DateToStr(m.Date) + " " + TimeToStr(m.Date), separator); break;
            default: out.PutNumber(ColumnNumber(m, c.id), c.decimals, decimal, separator);
            }
        }
        out.Put('\r');
        out.Put('\n');
    });
}
