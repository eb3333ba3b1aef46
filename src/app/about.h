#pragma once
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box of both programs: title, version, a notice, the build's comment lines and the
// system it runs on. It needs nothing of either program but the application object, so the
// calibration program links the same one.
class TAboutBoxFrm : public QDialog {
    Q_OBJECT
public:
    // comments: one line per translation of the version information; by default the
    // application's "Comments" property.
    explicit TAboutBoxFrm(QWidget* parent = nullptr, const QStringList& comments = DefaultComments());

    // "V%02d.%02d.%02d" of the major, minor and release numbers of a version text "2.3.2.0".
    static QString FormatVersion(const QString& version);
    static QStringList DefaultComments();

    QLabel *ProductName = nullptr, *Version = nullptr, *Notice = nullptr, *SerialStxt = nullptr, *WindowsLbl = nullptr,
           *Image1 = nullptr, *ProgramIcon = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QString Serial;

private:
    void FormCreate(const QStringList& comments);
};
