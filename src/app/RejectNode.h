#pragma once
#include <QDialog>

#include "base/Host.h"

class QLineEdit;
class QPushButton;

// The range of positions that "Reject spacing..." ignores: from X, Y, Z to X, Y, Z.
class TRejectNodeFrm : public QDialog {
    Q_OBJECT
public:
    // host shows the failed checks.
    explicit TRejectNodeFrm(QWidget* owner, Host& host);

    QLineEdit *XLblx = nullptr, *YLblx = nullptr, *ZLblx = nullptr;
    QLineEdit *X1Lblx = nullptr, *Y1Lblx = nullptr, *Z1Lblx = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

public slots:
    void XLblxChange();
    void YLblxChange();
    void ZLblxChange();
    void BitBtn1Click();

private:
    Host& host_;
};
