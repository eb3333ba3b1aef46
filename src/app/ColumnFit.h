#pragma once

class QTableView;

// Widens a column of a table to its widest cell as the view draws it (check box, margins and grid
// line included), so that no value is cut short; never narrower than its designed width.
// widestRow: the row known to hold the widest cell (the last row number of a list), or -1 to find
// it among all rows by the width of their texts.
void FitColumn(QTableView* view, int column, int designedWidth, int widestRow = -1);
