#pragma once
#include <QApplication>
#include <cstring>

// The application object the window tests need, on the offscreen platform unless the environment
// names another. Made once per test program; returns it when this call made it, null when one
// existed. Callers that do not take it leave it to the end of the process: destroying it during exit
// races Qt's own teardown.
inline QApplication* EnsureQtApplication(const char* programName) {
    if (QCoreApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[64];
    std::strncpy(name, programName, sizeof name - 1);
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}
