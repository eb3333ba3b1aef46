#include "app/ColumnFit.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QTableView>
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/Text.h"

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

int WidestCp1252Row(const QFont& font, int rows, const std::function<std::string_view(int row)>& textOf) {
    // How much wider than its characters side by side a text is taken to lay out (kerning, rounding).
    constexpr qreal kSlack = 1.0;
    // Texts laid out whole at most, whatever their bounds.
    constexpr size_t kMeasuredAtMost = 32;
    const QFontMetricsF fm(font);
    std::array<qreal, 256> advance{};
    for (int b = 1; b < 256; ++b)
        advance[static_cast<size_t>(b)] =
            fm.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(std::string(1, static_cast<char>(b)))));
    // A line's readings follow one another under one name: a text like the one before adds nothing.
    std::vector<std::pair<qreal, int>> bounds;
    std::string_view previous;
    for (int row = 0; row < rows; ++row) {
        const std::string_view text = textOf(row);
        if (row > 0 && text == previous) continue;
        previous = text;
        qreal sum = 0;
        for (const char c : text) sum += advance[static_cast<unsigned char>(c)];
        bounds.emplace_back(sum, row);
    }
    const auto wider = [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    };
    const size_t candidates = std::min(bounds.size(), kMeasuredAtMost * 4);
    std::partial_sort(bounds.begin(), bounds.begin() + static_cast<std::ptrdiff_t>(candidates), bounds.end(), wider);
    int widest = -1;
    qreal widestAdvance = -1;
    std::vector<std::string_view> measured;
    for (size_t k = 0; k < candidates && measured.size() < kMeasuredAtMost; ++k) {
        const auto [bound, row] = bounds[k];
        if (bound + kSlack <= widestAdvance) break;
        const std::string_view text = textOf(row);
        if (std::find(measured.begin(), measured.end(), text) != measured.end()) continue;
        measured.push_back(text);
        const qreal whole = fm.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(text)));
        if (whole > widestAdvance) {
            widestAdvance = whole;
            widest = row;
        }
    }
    return widest;
}
