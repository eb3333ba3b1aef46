#pragma once
#include <QDialog>

// Created at start-up with the other windows; its contents come with its command.
class TViewIpFrm : public QDialog {
    Q_OBJECT
public:
    explicit TViewIpFrm(QWidget* parent = nullptr) : QDialog(parent) { setWindowTitle("In phase / Out of phase"); }
};
