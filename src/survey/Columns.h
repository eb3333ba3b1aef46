#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "survey/Measure.h"

// The 65 data columns of the reading list: one table serves the list, the column-click profile
// and the spreadsheet export, so captions, fields and number forms agree everywhere.

constexpr int kColumnCount = 65;
// The visibility setting has room for more columns than exist; the extra flags are kept as read.
constexpr int kTabColumnSize = 128;

// Column ids the callers name directly.
enum ColumnId : int {
    kColName = 0,
    kColXRx = 1,
    kColLoop = 5,
    kColFrequency = 6,
    kColLatitude = 28,
    kColLongitude = 29,
    kColDate = 36,
    kColINoise = 64,
};

// How a column's cell is written.
enum class ColumnForm { Text, Letter, Fixed0, Fixed1, Fixed2, Fixed4, DateTime };

// One row of the table: everything the list, the profile and the spreadsheet need of a column.
struct ColumnInfo {
    const char* Caption;  // 8-bit (plain ASCII)
    ColumnForm Form;
    bool ShownByDefault;
    int Width;                            // pixels in the reading list
    double (*Number)(const TMeasure& m);  // null for Name, Loop and Date
};

// One flag per column id, 1 shown, 0 hidden.
using TabColumn = std::array<int32_t, kTabColumnSize>;
// Ids 0 to 22 on, all others off.
TabColumn DefaultTabColumn();
// TabColumn as the settings store it: 128 little-endian 32-bit flags, 512 bytes.
std::string TabColumnToBytes(const TabColumn& flags);
// Reads at most 512 bytes over the defaults; a flag other than 0 or 1 takes its default.
TabColumn TabColumnFromBytes(std::string_view bytes);

// Captions by column id, fixed for the life of the program.
extern const std::array<const char*, kColumnCount> ColumnCaptions;

// id must be 0..kColumnCount-1.
const ColumnInfo& Column(int id);
const char* ColumnCaption(int id);
int ColumnWidth(int id);
bool ColumnShownByDefault(int id);
ColumnForm ColumnTextForm(int id);
// Every column but "Name" and "Loop" answers a header click with a profile.
bool ColumnClickable(int id);
// The number pattern of a numeric column ("0", "0.0", "0.00", "0.0000"); empty for the others.
const char* ColumnPattern(int id);

// What a column without a number gives as its value; profiles plot only |v| < 999999.
constexpr float kNoColumnValue = 1000000.0f;
constexpr float kColumnPlotLimit = 999999.0f;

// The value a column shows, as a number: tilts in degrees, integers as numbers, the
// noise-elimination bit as 0 or 1, positions as stored; kNoColumnValue for Name, Loop, Date.
float ColumnValue(const TMeasure& m, int id);

// The number a numeric column formats, at full precision (the tilts in degrees as a double).
double ColumnNumber(const TMeasure& m, int id);
// Decimals of a numeric column's pattern: 0, 1, 2 or 4.
int ColumnDecimals(int id);

// The list's cell text of a reading (8-bit), numbers with the given decimal separator.
std::string ColumnText(const TMeasure& m, int id, char decimalSeparator);

// The list's date text: the date alone for a whole number of days (at least 1), the time alone
// below 1, else both.
std::string ListDateText(double value);

// Radians to the degrees the tilt columns show.
constexpr double kDegreesPerRadian = 57.29577951;
