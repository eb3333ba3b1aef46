#pragma once
#include <QDialog>
#include <array>

#include "survey/Columns.h"

class QTableWidget;
class QPushButton;

// "Select columns": one row of "Yes"/"No" under the 65 column captions; a header click flips one.
class TSelectColumnsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectColumnsFrm(const TabColumn& flags, QWidget* parent = nullptr);

    std::array<int32_t, kColumnCount> Flags() const { return tags_; }
    QString CellText(int id) const;

    QTableWidget* TabMesureCLstView = nullptr;
    QPushButton *OkBtn = nullptr, *CancelBtn = nullptr, *ButtonSelectAll = nullptr, *ButtonSelectNone = nullptr;

public slots:
    void HeaderClick(int section);
    void ButtonSelectAllClick();
    void ButtonSelectNoneClick();

private:
    void Show(int id);
    std::array<int32_t, kColumnCount> tags_{};
};
