#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The position that "Replace spacing..." moves and where to. The caller reads the edits.
class TReplaceNodeFrm : public QDialog {
    Q_OBJECT
public:
    explicit TReplaceNodeFrm(QWidget* owner);

    QLineEdit *XLblx = nullptr, *YLblx = nullptr, *ZLblx = nullptr;
    QLineEdit *X1Lblx = nullptr, *Y1Lblx = nullptr, *Z1Lblx = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
};
