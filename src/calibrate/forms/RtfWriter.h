#pragma once
#include <QString>
#include <string>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace calib {

// A report box as rich text: one paragraph per line, with the bold and colour of each run. Only
// what the reports use is written (font, size, bold, italic, underline, colour); text is 8-bit.
// Paragraph tab stops in points travel as the document's property kTabStopsProperty (a list of int)
// for every paragraph, or per paragraph as set by SetParagraphTabStops.
std::string DocumentToRtf(const QTextDocument& document);
inline constexpr char kTabStopsProperty[] = "TabStopsPoints";
// Gives the cursor's paragraph tab stops in points, on screen (at `dpi`) and in the saved rich text.
void SetParagraphTabStops(QTextCursor& cursor, const std::vector<int>& points, double dpi);
// The lines of a report box as plain text, ended by CR LF, 8-bit.
std::string DocumentToText(const QTextDocument& document);

// Saves a report box: rich text when the upper-cased name (the whole name) contains "RTF", else
// plain text. The write goes through a temporary file, so a failed save keeps the old file.
void SaveReport(const QTextDocument& document, const QString& fileName);

}  // namespace calib
