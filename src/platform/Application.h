#pragma once
#include <QApplication>

// What tells the two programs apart: the settings' application name, the title of their windows
// and messages, and what the about box shows.
struct ProgramIdentity {
    const char* name;
    const char* displayName;
    const char* version;
    const char* comments;
};

// Names the running program after identity: the settings' application name, the version and
// comments of the about box, and the program's title (ProgramTitle) that message boxes and the about
// box show. No application display name is set: window systems append it to every window's title
// ("Zelmo Software — Zelmo").
void ApplyProgramIdentity(const ProgramIdentity& identity);

// The application object of both programs: a failure that reaches the event loop is shown, and
// the window stays usable.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv, const ProgramIdentity& identity);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What both programs do before their first window: USB adapters through libftdi1, number texts
// after the user's locale, and a raised priority (best effort: a refusal changes nothing else).
void StartPlatform();
