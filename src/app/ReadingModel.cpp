#include "app/ReadingModel.h"

#include "base/Text.h"
#include "survey/Columns.h"

void ReadingModel::SetColumns(std::vector<int> ids) {
    beginResetModel();
    columns_ = std::move(ids);
    endResetModel();
}

void ReadingModel::SetReady(bool ready) {
    beginResetModel();
    ready_ = ready;
    endResetModel();
}

void ReadingModel::RepaintAll() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ReadingModel::RepaintRow(int row) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int ReadingModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ready_ || !rows_) return 0;
    return rows_->Count();
}

int ReadingModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + static_cast<int>(columns_.size());
}

QString ReadingModel::CellText(int row, int column) const {
    if (column == 0) return QString::number(row + 1);
    if (!store_ || row < 0 || row >= kMaxMeasures) return {};
    const TMeasure* m = store_->Measures[static_cast<size_t>(row)].get();
    if (!m || column > static_cast<int>(columns_.size())) return {};
    return QString::fromStdString(
        Cp1252ToUtf8(ColumnText(*m, columns_[static_cast<size_t>(column - 1)], decimalSeparator_)));
}

QVariant ReadingModel::data(const QModelIndex& index, int role) const {
    if (!ready_ || !index.isValid() || !rows_ || index.row() >= rows_->Count()) return {};
    switch (role) {
    case Qt::DisplayRole: return CellText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0) return rows_->Kept(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
    }
}

bool ReadingModel::setData(const QModelIndex& index, const QVariant&, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 || !ready_) return false;
    if (OnCheckClicked) OnCheckClicked(index.row());
    return true;
}

QVariant ReadingModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The whole caption, for a header that had to shorten it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (section == 0) return QStringLiteral("#");
    if (section > static_cast<int>(columns_.size())) return {};
    return QString::fromLatin1(ColumnCaptions[static_cast<size_t>(columns_[static_cast<size_t>(section - 1)])]);
}

Qt::ItemFlags ReadingModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}
