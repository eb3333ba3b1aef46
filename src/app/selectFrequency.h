#pragma once
#include <QDialog>

// Created at start-up with the other windows; its contents come with its command.
class TSelectFrequencyFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectFrequencyFrm(QWidget* parent = nullptr) : QDialog(parent) { setWindowTitle("Select frequency"); }
};
