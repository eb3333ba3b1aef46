#include <string>

#include "base/DateTime.h"
#include "base/NumberFormat.h"
#include "base/Text.h"
#include "survey/Columns.h"
#include "survey/Corvex.h"
#include "survey/ExportText.h"

namespace {

// The list's cell text, except the date, which is the general date-time text here.
void AppendCell(std::string& out, const TMeasure& m, int id, char decimalSeparator) {
    switch (ColumnTextForm(id)) {
    case ColumnForm::Text:
    case ColumnForm::Letter: out += ColumnText(m, id, decimalSeparator); break;
    case ColumnForm::DateTime: out += DateTimeToStr(m.Date); break;
    default: exporttext::AppendPattern(out, ColumnNumber(m, id), ColumnDecimals(id), decimalSeparator);
    }
}

}  // namespace

void TCorvex::ExportSpreadsheet(char separator, const RowList& rows, const std::vector<std::string>& listCaptions,
                                const std::array<int32_t, 128>& tabColumn) {
    ExportStream.Clear();
    const char decimal = UserDecimalSeparator();
    std::string out;
    for (size_t c = 1; c < listCaptions.size(); ++c) {
        out += separator;
        out += Utf8ToCp1252(listCaptions[c]);
    }
    out += "\r\n";

    std::vector<int> shown;
    for (int id = 0; id < kColumnCount; ++id)
        if (tabColumn[static_cast<size_t>(id)] != 0) shown.push_back(id);
    out.reserve(out.size() + static_cast<size_t>(Count()) * (shown.size() * 9 + 2));
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[static_cast<size_t>(i)];
        for (int id : shown) {
            out += separator;
            AppendCell(out, m, id, decimal);
        }
        out += "\r\n";
    });
    ExportStream.WriteText(out);
}
