#pragma once
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Main.h"
#include "sim/ScriptedHost.h"
#include "sim/SurveyGenerator.h"
#include "support/Modal.h"
#include "support/ScriptedPrompts.h"

// The prompts of the main window, scripted.
using TestHost = ScriptedPrompts;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window over the scripted services.
    TMainFrm& Make();
    std::string Path(const std::string& name) const {
        return (dir.path() + "/" + QString::fromStdString(name)).toStdString();
    }
    // Writes a survey file made by the generator; returns its path.
    std::string WriteSurvey(const std::string& name, const SurveySpec& spec,
                            const std::string& comment = "Generated survey");
    std::string SettingsFile() const;
    void WriteSettingsFile(const std::string& iniText);
    // Opens a survey file without dialogs.
    void Open(const std::string& path) { frm->OpenDataFile(path, true); }

    QTemporaryDir dir;
    TestHost host;
    RecordingShell shell;
    Help help;
    std::vector<int> helpShown;
    int usbCount = 0;
    std::unique_ptr<TMainFrm> frm;
};

class TInsertGPSFrm;
// Fills the insert-GPS dialog with the reference electrode at 0, 0 (array) and 0 N, 0 E, the direction
// electrode 100 m east, and the given GPS position error, then presses OK; the dialog's result.
int AcceptEquatorArray(TInsertGPSFrm& d, const char* error);

// A small survey of n readings whose Status cycles through the given values.
SurveySpec SmallSpec(int lines = 1, int stations = 3, int frequencies = 1);

// A survey file written by hand: tag, type, comment, raw records.
std::string WriteReadingsFile(const std::string& path, const std::vector<TMeasure>& readings, uint8_t type,
                              const std::string& comment = "");

// Runs f on the next modal dialog once it is up, however many events run before it opens.
class ModalWaiter {
public:
    ~ModalWaiter() { timer_.stop(); }
    void Then(std::function<void(QWidget*)> f) {
        pending_.push_back(std::move(f));
        if (!timer_.isActive()) {
            timer_.disconnect();
            QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
            timer_.start(0);
        }
    }
    bool Done() const { return pending_.empty(); }

private:
    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || pending_.empty()) return;
        auto f = std::move(pending_.front());
        pending_.pop_front();
        if (pending_.empty()) timer_.stop();
        f(w);
    }
    QTimer timer_;
    std::deque<std::function<void(QWidget*)>> pending_;
};
