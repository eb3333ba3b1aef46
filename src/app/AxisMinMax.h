#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Manual limits of one chart axis.
class TAxisMinMaxFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAxisMinMaxFrm(QWidget* owner = nullptr);
    QLineEdit *MinValue = nullptr, *MaxValue = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
