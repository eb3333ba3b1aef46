#include "app/ColumnFit.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <algorithm>

namespace {
int WidestTextRow(const QTableView* view, int column) {
    const QAbstractItemModel* model = view->model();
    const QFontMetrics fm = view->fontMetrics();
    int widest = -1, widestAdvance = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        const int advance = fm.horizontalAdvance(model->index(row, column).data().toString());
        if (advance > widestAdvance) {
            widestAdvance = advance;
            widest = row;
        }
    }
    return widest;
}
}  // namespace

void FitColumn(QTableView* view, int column, int designedWidth, int widestRow) {
    const QAbstractItemModel* model = view->model();
    if (!model || column < 0 || column >= model->columnCount()) return;
    if (widestRow < 0) widestRow = WidestTextRow(view, column);
    int width = designedWidth;
    if (widestRow >= 0 && widestRow < model->rowCount()) {
        const int grid = view->showGrid() ? 1 : 0;
        width = std::max(width, view->sizeHintForIndex(model->index(widestRow, column)).width() + grid);
    }
    view->setColumnWidth(column, width);
}
