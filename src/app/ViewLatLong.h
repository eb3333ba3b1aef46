#pragma once
#include <QDialog>

// Created at start-up with the other windows; its contents come with its command.
class TViewLatLongFrm : public QDialog {
    Q_OBJECT
public:
    explicit TViewLatLongFrm(QWidget* parent = nullptr) : QDialog(parent) { setWindowTitle("GPS track"); }
};
