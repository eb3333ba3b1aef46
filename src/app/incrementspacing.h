#pragma once
#include <QDialog>
#include <functional>

#include "base/Host.h"
#include "survey/Tools.h"

class QTableWidget;
class QGroupBox;
class QRadioButton;
class QPushButton;

// The three values of "Modify spacing...": increments or factors for X, Y and Z.
class TIncrementSpacingFrm : public QDialog {
    Q_OBJECT
public:
    // values: filled on OK. host shows the conversion errors; showHelp opens a help context.
    TIncrementSpacingFrm(QWidget* owner, TSpacing* values, Host& host, std::function<void(int)> showHelp = {});

    // 0 "Increment", 1 "Multiply ".
    int FunctionIndex() const;

    QTableWidget* StringGrid1 = nullptr;
    QGroupBox* FunctionGb = nullptr;
    QRadioButton *IncrementRb = nullptr, *MultiplyRb = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;

public slots:
    void FunctionGbClick();
    void BitBtn1Click();
    void BitBtn3Click();

private:
    TSpacing* values_;
    Host& host_;
    std::function<void(int)> showHelp_;
};
