#include <QDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "calibrate/forms/DravikRxFrm.h"
#include "forms_rig.h"
#include "link/Ftdi.h"
#include "platform/SerialControlQt.h"
#include "sim/FakeFtdi.h"
#include "sim/ForeignLock.h"
#include "sim/MemoryLink.h"
#include "sim/SimPty.h"

using namespace formstest;

namespace {

// Every command of the calibration program whose port does not open ends with one message that
// names the port and the reason, and changes nothing: no record is replaced, no file saved.
class PortOpenTest : public FormsTest {
protected:
    void TearDown() override {
        FormsTest::TearDown();
        SetFtdiFactory(nullptr);
    }

    struct Case {
        const char* what;
        int port;
        std::function<std::unique_ptr<SerialControl>()> control;  // null: the USB adapter
        std::string text;  // the message, or its beginning when it ends in a lock file's details
    };
    std::vector<Case> Cases() {
        const std::string absent = Path("rfcomm7").toStdString();
        return {
            {"absent device", 7,
             [absent] { return std::make_unique<SerialControlQt>([absent](int) { return absent; }); },
             "Bluetooth COM 7 (" + absent + ") could not be opened: no such device (No such file or directory)."},
            {"held by Zelmo", 7,
             [this] {
                 const std::string path = held.SlavePath();
                 return std::make_unique<SerialControlQt>([path](int) { return path; });
             },
             "Bluetooth COM 7 (" + held.SlavePath() +
                 ") could not be opened: it is in use by another program or "
                 "held by a lock file (lock file "},
            {"locked by a terminal program", 7,
             [this] {
                 const std::string path = terminal.SlavePath(), folder = LockFolder();
                 return std::make_unique<SerialControlQt>([path](int) { return path; }, TtyDriver::Kernel(),
                                                          std::vector<std::string>{folder});
             },
             "Bluetooth COM 7 (" + terminal.SlavePath() +
                 ") could not be opened: it is in use by another program or held by a lock file (lock file " +
                 LockFolder() + "/" + LockFileName(terminal.SlavePath()) + ", process " +
                 std::to_string(program.Pid()) + " (cat))."},
            {"permission denied", 2,
             [this] {
                 auto c = std::make_unique<MemorySerialControl>(link);
                 c->OpenFails = true;
                 c->Failure = {OpenFailure::PermissionDenied, "/dev/ttyS1", false, "Permission denied"};
                 return c;
             },
             "COM 2 (/dev/ttyS1) could not be opened: permission denied."},
            {"no USB adapter", kUsbPortNumber, nullptr,
             "The USB adapter could not be opened: no USB adapter was found."},
        };
    }
    // A terminal program holds a port by its lock file alone, in a lock folder of the test's own.
    std::string LockFolder() const { return Path("locks").toStdString(); }
    // The main window on the case's port; Zelmo holds COM 7 all along.
    calib::TMainFrm& MakeOn(const Case& c) {
        if (QDir().mkpath(Path("locks")))
            WriteLockFile(LockFolder(), terminal.SlavePath(), program.Pid(), LockFormat::Plain);
        if (!holder) {
            holder = std::make_unique<SerialControlQt>([this](int) { return held.SlavePath(); });
            holder->SetProperty(SerialControl::PortNumber, 7);
            EXPECT_GT(holder->Open(), 0);
        }
        frm.reset();
        calib::DropLinkPorts();
        auto& f = Make();
        calib::SetSerialControlFactory(c.control);
        SetFtdiFactory([this]() -> std::unique_ptr<Ftdi> {
            auto ftdi = std::make_unique<FakeFtdi>(link);
            ftdi->Devices = 0;
            return ftdi;
        });
        f.Usb1->setChecked(!c.control);
        f.PortNum = c.port;
        prompts.host.messages.clear();
        return f;
    }
    void ExpectOneMessage(const Case& c, size_t promptsBefore) {
        const auto& m = prompts.host.messages;
        ASSERT_EQ(m.size(), promptsBefore + 1);
        EXPECT_EQ(m.back().Text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(m.back().Caption, "Communication");
        EXPECT_EQ(m.back().Icon, MsgIcon::Error);
    }

    Pty held;
    std::unique_ptr<SerialControlQt> holder;
    Pty terminal;
    ForeignProcess program;
    MemoryLink link{prompts.host.virtualClock, [](uint8_t, std::vector<uint8_t>&) {}};
};

TEST_F(PortOpenTest, TransmitterDownload) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        auto& f = MakeOn(c);
        prompts.host.Answer(IdOk);  // "Please connect Dravik TX. ..."
        f.DownloadDravikTxClick();
        ExpectOneMessage(c, 1);
        EXPECT_EQ(f.TxRecord, nullptr);
        EXPECT_TRUE(f.PageControlDravikTx->isHidden());
        EXPECT_FALSE(f.ReportMemo->isHidden());
        EXPECT_TRUE(f.Fichier1->isEnabled());
        EXPECT_TRUE(f.DravikRxMnu->isEnabled());
    }
}

TEST_F(PortOpenTest, TransmitterUpload) {
    QDir().mkpath(Path("Calibration"));
    const QString name = Path("Calibration/DravikTx 00007 2026-01-01 10.00.00.dtx");
    WriteFile(name, QByteArray(480, '\0'));
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        auto& f = MakeOn(c);
        const QString title = f.windowTitle();
        f.SerialNumberAsker = [](uint16_t& s) {
            s = 7;
            return true;
        };
        prompts.openAnswers = {name};
        f.UploadDravikTxClick();
        ExpectOneMessage(c, 0);
        // The image was not loaded: the record, the title and the events log are as they were.
        EXPECT_EQ(f.TxRecord, nullptr);
        EXPECT_EQ(f.windowTitle(), title);
        EXPECT_TRUE(f.RichEditEventsLog->toPlainText().isEmpty());
    }
}

TEST_F(PortOpenTest, ReceiverDialog) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        auto& f = MakeOn(c);
        f.ReportMemo->setPlainText("the report shown before");
        bool ended = false;
        f.RxDialog = [&](QDialog& d) {
            d.show();
            auto& rx = dynamic_cast<calib::TDravikRxFrm&>(d);
            for (int i = 0; i < 400 && d.isVisible() && !rx.PortTried(); ++i) QTest::qWait(5);
            ended = !d.isVisible();
        };
        f.DownloadDravikRxClick();
        EXPECT_TRUE(ended);
        ExpectOneMessage(c, 0);
        EXPECT_EQ(f.RxRecord, nullptr);
        EXPECT_TRUE(CalibrationFiles().isEmpty());
        EXPECT_EQ(f.ReportMemo->toPlainText(), "the report shown before");
        EXPECT_FALSE(calib::LinkPort);
    }
}

}  // namespace
