#pragma once
#include <QString>
#include <string>
#include <vector>

#include "calibrate/core/Corvex.h"

class QTextDocument;
class QTextEdit;

namespace calib {

// Report lines into a report box: one paragraph per line, with its bold, colour and tab stops.
// The box is cleared first.
void ShowReport(QTextEdit& box, const std::vector<ReportLine>& lines);
// One line appended to a box that keeps what it shows (the events log).
void AppendReportLine(QTextEdit& box, const ReportLine& line);

// A report box as rich text: one paragraph per line, with the bold and colour of each run and the
// tab stops its lines were shown with. Only what the reports use is written (font, size, bold,
// italic, underline, colour); text is 8-bit.
std::string DocumentToRtf(const QTextDocument& document);
// The lines of a report box as plain text, ended by CR LF, 8-bit.
std::string DocumentToText(const QTextDocument& document);

// Saves a report box: rich text when the upper-cased name (the whole name) contains "RTF", else
// plain text. The write goes through a temporary file, so a failed save keeps the old file.
void SaveReport(const QTextDocument& document, const QString& fileName);

}  // namespace calib
