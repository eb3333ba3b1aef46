#pragma once
#include <QDialog>

// Created at start-up with the other windows; its contents come with its command.
class TFilterFrm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterFrm(QWidget* parent = nullptr) : QDialog(parent) { setWindowTitle("Filtering"); }
};
