#pragma once
#include <functional>
#include <string_view>

class QFont;
class QTableView;

// Widens a column of a table to its widest cell as the view draws it (check box, margins and grid
// line included), so that no value is cut short; never narrower than its designed width.
// widestRow: the row known to hold the widest cell (the last row number of a list), or -1 to find
// it among all rows by the width of their texts.
void FitColumn(QTableView* view, int column, int designedWidth, int widestRow = -1);

// The row whose 8-bit (Windows-1252) text is widest in the font; -1 without rows. A text is first
// bounded by the sum of its characters' advances, and only the few widest by that bound are laid out
// whole, so that many different texts cost little more than many alike. textOf(row) is a row's text.
int WidestCp1252Row(const QFont& font, int rows, const std::function<std::string_view(int row)>& textOf);
