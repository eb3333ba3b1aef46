#pragma once
// Qt's own print dialog, used as a person uses it: each name in turn typed as the PDF's file and
// Enter pressed, every message box that comes up read and answered with its safe button (No where
// it asks, else its default). Each step runs when the dialog is up and its loop turns again; the
// dialog is cancelled once the names run out, and a dialog still up after a minute fails the test.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class PrintDialogUser : public QObject {
public:
    // A name that leaves the one the dialog proposes.
    static inline const QString kAsProposed = QStringLiteral("\x01");

    // Made before the code that opens the dialog runs.
    explicit PrintDialogUser(QStringList names) : names_(std::move(names)) {
        qApp->installEventFilter(this);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            ADD_FAILURE() << "the print dialog was still up after a minute";
            if (dialog_) dialog_->reject();
        });
        deadline_.start(60000);
    }
    ~PrintDialogUser() override { qApp->removeEventFilter(this); }

    struct Round {
        QString name;          // the name shown when Enter was pressed
        QStringList messages;  // the texts of the message boxes that came up
        bool stayedOpen;       // whether the print dialog was still up after
    };
    std::vector<Round> rounds;
    // Whether the dialog came up at all.
    bool Shown() const { return shown_; }

    // Whether a message box text says `text` (QtPrompts heads its boxes with the caption).
    static bool Says(const QString& box, const std::string& text) {
        return box.endsWith(QString::fromStdString(text).toHtmlEscaped());
    }

private:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (auto* box = qobject_cast<QMessageBox*>(object)) {
            seen_ << box->text();
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    no->click();
                else if (QAbstractButton* button = box->defaultButton())
                    button->click();
                else
                    box->reject();
            });
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(object); dialog && !dialog_) {
            dialog_ = dialog;
            shown_ = true;
            QTimer::singleShot(0, this, [this] { Step(0); });
        }
        return false;
    }

    void Step(size_t i) {
        if (!dialog_ || !dialog_->isVisible()) return;
        auto* file = dialog_->findChild<QLineEdit*>("filename");
        auto* printers = dialog_->findChild<QComboBox*>("printers");
        if (i == size_t(names_.size()) || !file || !printers) {
            if (i < size_t(names_.size())) ADD_FAILURE() << "the print dialog has no file name to type into";
            dialog_->reject();
            return;
        }
        // Printing to a file is the last entry of the printers, where printers are set up.
        if (!file->isEnabled()) printers->setCurrentIndex(printers->count() - 1);
        if (names_[int(i)] != kAsProposed) file->setText(names_[int(i)]);
        seen_.clear();
        const QString shown = file->text();
        QTest::keyClick(file, Qt::Key_Return);
        rounds.push_back({shown, seen_, dialog_ && dialog_->isVisible()});
        if (rounds.back().stayedOpen) QTimer::singleShot(0, this, [this, i] { Step(i + 1); });
    }

    QStringList names_;
    QStringList seen_;
    QPointer<QPrintDialog> dialog_;
    bool shown_ = false;
    QTimer deadline_;
};
