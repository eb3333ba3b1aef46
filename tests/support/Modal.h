#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Runs f on the modal dialog once it is up (from inside its event loop).
template <typename F>
void WhenModal(F f) {
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        f(w);
    });
}
