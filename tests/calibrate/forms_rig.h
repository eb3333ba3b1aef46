#pragma once
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

#include "calibrate/core/Portvirt.h"
#include "calibrate/forms/Main.h"
#include "calibrate/forms/Prompts.h"
#include "platform/Help.h"
#include "platform/Shell.h"
#include "sim/ScriptedHost.h"
#include "support/ScriptedPrompts.h"
#include "support/QtApplication.h"
#include "support/ScratchFolder.h"

namespace formstest {

using ::RecordingShell;
using ::ScriptedPrompts;

class RecordingHelp : public Help {
public:
    bool Show(int context) override {
        shown.push_back(context);
        return true;
    }
    std::vector<int> shown;
};

inline void EnsureApplication() { EnsureQtApplication("test_calibrate"); }

// A main window over scripted prompts, with its program folder and settings in a temporary folder.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + "/config");
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        if (frm) {
            std::string unknown;
            for (const std::string& name : frm->UnknownControls) unknown += " " + name;
            EXPECT_TRUE(unknown.empty()) << "the transmitter core wrote controls the window lacks:" << unknown;
        }
        frm.reset();
        calib::ReleaseLinkPort();
        calib::SetSerialControlFactory(nullptr);
        EXPECT_TRUE(prompts.host.AllAnswersUsed()) << "scripted answers left over";
        EXPECT_TRUE(prompts.openAnswers.empty() && prompts.saveAnswers.empty()) << "file answers left over";
        RemoveFolderTree(dir.path().toStdString());  // names that are not UTF-8 too
    }
    calib::TMainFrm& Make(const QStringList& args = {}) {
        frm = std::make_unique<calib::TMainFrm>(args, &prompts, &help, &shell);
        frm->ProgramFolder = dir.path();
        frm->UsbDeviceCount = [this] { return usbCount; };
        return *frm;
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList CalibrationFiles() const {
        return QDir(dir.path() + "/Calibration").entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingShell shell;
    RecordingHelp help;
    int usbCount = 0;
    std::unique_ptr<calib::TMainFrm> frm;
};

// Little-endian pieces for golden files.
inline void PutU32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void PutF32(QByteArray& b, int at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, at, v);
}

}  // namespace formstest
