#pragma once
#include <QDialog>
#include <array>
#include <functional>

#include "base/Host.h"
#include "survey/Tools.h"

class QLineEdit;
class QPushButton;

// The limits of "Filtering...": minimum and maximum of the six percentages.
class TFilterFrm : public QDialog {
    Q_OBJECT
public:
    // limits: shown, and written back on OK (those read before a refused OK are written too).
    // host shows the refusal; showHelp opens a help context.
    explicit TFilterFrm(QWidget* owner = nullptr, TFilterLimits* limits = nullptr, Host* host = nullptr,
                        std::function<void(int)> showHelp = {});

    // Edit1 to Edit12: minimum then maximum of "HZ Ip", "HX Ip", "HY Ip", "HZ Op", "HX Op", "HY Op".
    std::array<QLineEdit*, 12> Edits{};
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;

public slots:
    void BitBtn1Click();
    void BitBtn3Click();

private:
    TFilterLimits* limits_;
    Host* host_;
    std::function<void(int)> showHelp_;
};
