#pragma once
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "survey/Corvex.h"
#include "survey/RowList.h"

// The virtual list of readings: one row per reading, a "#" column with the kept check box,
// then the shown data columns. Cells are formatted only when the view asks for them.
class ReadingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReadingModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The rows and the store the cells come from; both belong to the main window.
    void Attach(const VectorRowList* rows, const TCorvex* store) { rows_ = rows, store_ = store; }
    void SetColumns(std::vector<int> ids);
    const std::vector<int>& Columns() const { return columns_; }
    // While not ready the list asks for no cell text (the rows are being remade).
    void SetReady(bool ready);
    // clang-format off
    void BeginRebuild() { beginResetModel(); ready_ = false; }
    void EndRebuild() { ready_ = true; endResetModel(); }
    // clang-format on
    void RepaintAll();
    void RepaintRow(int row);
    void SetDecimalSeparator(char c) { decimalSeparator_ = c; }

    // A click on a row's check box; the main window decides and tells the store.
    std::function<void(int row)> OnCheckClicked;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a cell as the list shows it (UTF-8).
    QString CellText(int row, int column) const;

private:
    const VectorRowList* rows_ = nullptr;
    const TCorvex* store_ = nullptr;
    std::vector<int> columns_;
    bool ready_ = false;
    char decimalSeparator_ = '.';
};
