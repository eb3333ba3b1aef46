#include "app/about.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>

#include "base/Host.h"

TAboutBoxFrm::TAboutBoxFrm(QWidget* parent, const QStringList& comments) : QDialog(parent) {
    setWindowTitle("About");
    setWindowFlag(Qt::Tool);
    resize(506, 295);
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(panel);
    ProgramIcon = new QLabel(panel);
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    grid->addWidget(ProgramIcon, 0, 0, 3, 1);
    ProductName = new QLabel(panel);
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    ProductName->setFont(bold);
    grid->addWidget(ProductName, 0, 1);
    Version = new QLabel(panel);
    grid->addWidget(Version, 1, 1);
    Notice = new QLabel(panel);
    grid->addWidget(Notice, 2, 1);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setStyleSheet("background: transparent");
    grid->addWidget(Memo1, 3, 1);
    grid->addWidget(new QLabel("E-mail : ", panel), 4, 0);
    grid->addWidget(new QLabel("info@zuduvuruzev.example", panel), 4, 1);
    grid->addWidget(new QLabel("Web :", panel), 5, 0);
    grid->addWidget(new QLabel("www.zuduvuruzev.example", panel), 5, 1);
    Image1 = new QLabel(panel);
    Image1->setFixedSize(32, 32);
    grid->addWidget(Image1, 0, 2);
    SerialStxt = new QLabel(panel);
    SerialStxt->setFrameShadow(QFrame::Sunken);
    SerialStxt->setFrameShape(QFrame::Panel);
    grid->addWidget(SerialStxt, 6, 1);
    outer->addWidget(panel);
    WindowsLbl = new QLabel(this);
    outer->addWidget(WindowsLbl);
    BitBtn1 = new QPushButton("OK", this);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(BitBtn1, 0, Qt::AlignRight);
    FormCreate(comments);
}

QString TAboutBoxFrm::FormatVersion(const QString& version) {
    const QStringList parts = version.split('.');
    auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return QString::asprintf("V%02d.%02d.%02d", part(0), part(1), part(2));
}

QStringList TAboutBoxFrm::DefaultComments() {
    const QVariant v = qApp ? qApp->property("Comments") : QVariant();
    return v.isValid() ? v.toStringList() : QStringList{};
}

void TAboutBoxFrm::FormCreate(const QStringList& comments) {
    WindowsLbl->setText(QSysInfo::prettyProductName());
    SerialStxt->setText(Serial);
    SerialStxt->setVisible(!Serial.isEmpty());
    Version->setText(FormatVersion(QCoreApplication::applicationVersion()));
    ProductName->setText(QString::fromStdString(ProgramTitle()));
    Notice->setText("Field software of the Dravik survey instruments.");
    Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    for (const QString& line : comments) Memo1->appendPlainText(line);
}
