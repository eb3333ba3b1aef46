#pragma once
#include <QString>
#include <functional>

// The help viewer: a local HTML page per context id, in a "help" folder beside the program
// (<folder>/<context>.html, index.html for the start page). Without one, a clear message.
class Help {
public:
    virtual ~Help() = default;
    // context < 0: the start page. False when no help page is installed.
    virtual bool Show(int context);
    // Closes what Show opened; the browser owns its windows, so there is nothing to close here.
    virtual void CloseAll() {}

    // The folder searched; by default "help" beside the program.
    void SetFolder(const QString& folder) { folder_ = folder; }
    QString Folder() const;
    // The page for a context, empty when not installed.
    QString PageFor(int context) const;
    // Shown when no page is installed.
    std::function<void(const QString&)> OnMissing;

private:
    QString folder_;
};
