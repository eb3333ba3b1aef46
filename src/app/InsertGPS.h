#pragma once
#include <QDialog>

// Created at start-up with the other windows; its contents come with its command.
class TInsertGPSFrm : public QDialog {
    Q_OBJECT
public:
    explicit TInsertGPSFrm(QWidget* parent = nullptr) : QDialog(parent) { setWindowTitle("Insert GPS"); }
};
