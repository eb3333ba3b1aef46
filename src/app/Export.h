#pragma once
#include <QDialog>

// Created at start-up with the other windows; its contents come with its command.
class TExportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TExportFrm(QWidget* parent = nullptr) : QDialog(parent) { setWindowTitle("Export"); }
};
