#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

class QWidget;

// Checks of what a window shows, run on a window laid out at its size (shown offscreen).
// Each walks the widget and its visible descendants and returns one line per fault, empty when the
// window is clean, so a test prints every fault at once: EXPECT_EQ(TextOverflows(w), QStringList()).
namespace gallery {

// The folder of the pictures: the test artefacts folder (support/Artefacts.h), build/test/gallery
// when scripts/test runs the tests.
QString Folder();
// Grabs w as it is drawn now into Folder()/<name>.png; returns the file's path, empty on failure.
QString Shoot(QWidget* w, const QString& name);

// Labels, buttons, check and radio boxes, group box titles, tab captions, the fields of masked edits,
// header sections and the table cells in sight whose text needs more room than their box gives (font
// metrics against geometry); a header section cut short without a tool tip of its whole caption; a tab
// bar that needs its scroll arrows.
QStringList TextOverflows(QWidget* w);
// Visible widgets that overlap a visible sibling, or reach out of their parent.
QStringList SiblingOverlaps(QWidget* w);
// Header views showing the same text, as drawn after eliding, on two visible sections.
QStringList DuplicateHeaders(QWidget* w);
// Line chart series whose colour is too close to the chart's background to be read.
QStringList SeriesColourClashes(QWidget* w);
// Tool bars with a button pushed behind the overflow arrow.
QStringList ToolBarOverflows(QWidget* w);
// Every check above, one list.
QStringList AllFaults(QWidget* w);

// Contrast ratio of two colours by relative luminance: 1 for equal, 21 for black on white.
double Contrast(const QColor& a, const QColor& b);
// Least contrast of a line against the background it is drawn on.
inline constexpr double kMinLineContrast = 3.0;

// A short name of a widget for fault lines: class, object name, text.
QString Describe(const QWidget* w);

// Fault lines as one text for a test's message.
std::string Lines(const QStringList& faults);

}  // namespace gallery

// Fault lists print as their lines in test failures.
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << "\n" << gallery::Lines(list); }
