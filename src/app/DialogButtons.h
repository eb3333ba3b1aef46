#pragma once
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// The OK and Cancel buttons of a parameter dialog, right-aligned in one row. OK is the default
// button and is the caller's to connect; Cancel closes the dialog with no result.
inline QHBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton("OK", dialog);
    ok->setDefault(true);
    cancel = new QPushButton("Cancel", dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
