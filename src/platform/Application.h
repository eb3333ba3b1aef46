#pragma once
#include <QApplication>

// The application object of both programs: a failure that reaches the event loop is shown, and
// the window stays usable.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// What both programs do before their first window: USB adapters through libftdi1, number texts
// after the user's locale, and a raised priority (best effort: a refusal changes nothing else).
void StartPlatform();
