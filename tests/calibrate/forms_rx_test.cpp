#include <algorithm>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include "calibrate/forms/DravikRxFrm.h"
#include "forms_rig.h"
#include "sim/MemoryLink.h"
#include "sim/SimRxCalibration.h"

using namespace formstest;

namespace {

constexpr int kAbort = 3;  // the Cancel button's result
QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
// Shows the dialog, which opens the port once it is drawn; false when it ended by itself at once.
bool Shown(QDialog& d) {
    d.show();
    auto* rx = dynamic_cast<calib::TDravikRxFrm*>(&d);
    for (int i = 0; i < 200 && d.isVisible() && rx && !rx->PortTried(); ++i) QTest::qWait(5);
    return d.isVisible();
}

const char kDownloadPrompt[] = "Select <System>/<Download calib.> and click <OK Button>";

// The receiver's calibration side behind COM 1 on the in-memory link.
class RxFormsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        sim.FillTables(7);
        sim.SerialNumber = 4321;
        sim.CurrentRate = [this] { return link.Rate; };
        calib::SetSerialControlFactory([this]() -> std::unique_ptr<SerialControl> {
            if (portFails) return nullptr;
            return std::make_unique<MemorySerialControl>(link);
        });
    }
    // The receiver menu's "Download", with OK at the dialog's prompt.
    void DownloadThroughTheDialog(calib::TMainFrm& f) {
        f.RxDialog = [&](QDialog& d) {
            ASSERT_TRUE(Shown(d));
            prompts.host.Answer(IdOk);
            Button(d, "DownloadBtn")->click();
        };
        f.DownloadDravikRxClick();
    }
    SimRxCalibration sim;
    MemoryLink link{prompts.host.virtualClock, [this](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); }};
    bool portFails = false;
};

TEST_F(RxFormsTest, ASilentReceiverIsReportedUnderTheProgramsTitle) {
    sim.Silent = true;
    DownloadThroughTheDialog(Make());
    EXPECT_TRUE(CalibrationFiles().isEmpty());
    int found = 0;
    for (const auto& m : prompts.host.messages)
        if (m.Text == "Unknown Baudrate") {
            EXPECT_EQ(m.Caption, "Dravik Calibration monitor");
            ++found;
        }
    EXPECT_EQ(found, 1);
}

TEST_F(RxFormsTest, DownloadThroughTheDialogThenSavedAndShown) {
    auto& f = Make();
    bool shownOnce = false;
    f.RxDialog = [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "DravikRx data download");
        EXPECT_FALSE(Button(d, "DownloadBtn")->isHidden());
        EXPECT_TRUE(Button(d, "UploadBtn")->isHidden());
        ASSERT_TRUE(Shown(d));
        EXPECT_TRUE(calib::IsLocked(calib::LinkPort.get()));
        prompts.host.Answer(IdOk);
        Button(d, "DownloadBtn")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(d.findChild<QLabel*>("LabelXpro")->text().isEmpty());
        shownOnce = true;
    };
    f.DownloadDravikRxClick();
    EXPECT_TRUE(shownOnce);
    ASSERT_GE(prompts.host.messages.size(), 1u);
    EXPECT_EQ(prompts.host.messages[0].Text, kDownloadPrompt);
    EXPECT_EQ(prompts.host.messages[0].Caption, "Download");
    ASSERT_NE(f.RxRecord, nullptr);
    EXPECT_EQ(f.RxRecord->SerialNumber, 4321u);
    // The dialog ended the lock: LinkPort is gone.
    EXPECT_FALSE(calib::LinkPort);
    ASSERT_EQ(CalibrationFiles().size(), 1);
    EXPECT_TRUE(CalibrationFiles()[0].startsWith("DravikRx 04321 ")) << CalibrationFiles()[0].toStdString();
    EXPECT_EQ(f.StatusText(1), "Saved : " + CalibrationFiles()[0]);
    QByteArray saved = ReadFile(Path("Calibration/") + CalibrationFiles()[0]);
    ASSERT_EQ(saved.size(), 1177);
    EXPECT_EQ(uint8_t(saved[5]) | uint8_t(saved[6]) << 8, 4321);
    EXPECT_FALSE(f.ReportMemo->toPlainText().isEmpty());
    EXPECT_FALSE(f.ReportMemo->isHidden());
    EXPECT_TRUE(f.PageControlDravikTx->isHidden());
}

// A download that did not complete is no calibration: nothing is saved, and the record and report
// shown before stay as they were, whether the operator cancelled at the menu prompt, in the middle,
// or the receiver fell silent. The view comes back too: here the transmitter pages of a file opened
// after the receiver's report.
TEST_F(RxFormsTest, ADownloadThatDidNotCompleteSavesNothingAndLeavesTheReport) {
    enum How { PromptCancelled, CancelledInTheMiddle, ReceiverFellSilent };
    struct Case {
        const char* what;
        How how;
        const char* status;
        std::vector<std::string> messages;  // after the menu prompt
    } cases[] = {
        {"cancel at the menu prompt", PromptCancelled, "Receiver download cancelled, nothing saved", {}},
        {"cancel in the middle",
         CancelledInTheMiddle,
         "Receiver download cancelled, nothing saved",
         {"Download cancelled"}},
        {"receiver silent in a block",
         ReceiverFellSilent,
         "Receiver download failed, nothing saved",
         {"Time out GainCalibration ???"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& f = Make();
        sim = SimRxCalibration();
        sim.FillTables(7);
        sim.SerialNumber = 4321;
        sim.CurrentRate = [this] { return link.Rate; };
        DownloadThroughTheDialog(f);
        ASSERT_EQ(CalibrationFiles().size(), 1);
        const calib::TCorvex* before = f.RxRecord.get();
        const QString report = f.ReportMemo->toPlainText();
        ASSERT_FALSE(report.isEmpty());
        WriteFile(Path("unit.dtx"), QByteArray(480, '\0'));
        f.OpenCalibrationFile(Path("unit.dtx").toStdString(), true);
        ASSERT_FALSE(f.PageControlDravikTx->isHidden());
        prompts.host.messages.clear();

        sim = SimRxCalibration();
        sim.SerialNumber = 0;
        sim.CurrentRate = [this] { return link.Rate; };
        if (c.how == ReceiverFellSilent) sim.DisconnectAfter = 1 + 5 + 2 + 23 + 2 + 28 + 84 + 336 + 10;
        f.RxDialog = [&](QDialog& d) {
            ASSERT_TRUE(Shown(d));
            prompts.host.Answer(c.how == PromptCancelled ? IdCancel : IdOk);
            prompts.host.onProcessMessages = [&] {
                if (c.how == CancelledInTheMiddle && sim.BytesSent > 100 && Button(d, "BitBtn1")->isEnabled())
                    Button(d, "BitBtn1")->click();
            };
            Button(d, "DownloadBtn")->click();
            prompts.host.onProcessMessages = nullptr;
        };
        f.DownloadDravikRxClick();
        std::vector<std::string> told;
        for (size_t i = 1; i < prompts.host.messages.size(); ++i) told.push_back(prompts.host.messages[i].Text);
        EXPECT_EQ(told, c.messages);
        EXPECT_FALSE(calib::LinkPort);
        EXPECT_EQ(CalibrationFiles().size(), 1);
        EXPECT_EQ(f.RxRecord.get(), before);
        EXPECT_EQ(f.ReportMemo->toPlainText(), report);
        EXPECT_TRUE(f.ReportMemo->isHidden());
        EXPECT_FALSE(f.PageControlDravikTx->isHidden());
        EXPECT_FALSE(f.ToolBar2->isHidden());
        EXPECT_EQ(f.StatusText(1), c.status);
        frm.reset();
        QDir(Path("Calibration")).removeRecursively();
    }
}

TEST_F(RxFormsTest, PortThatDoesNotOpenEndsTheDialogAtOnce) {
    auto& f = Make();
    portFails = true;
    f.RxDialog = [&](QDialog& d) {
        EXPECT_FALSE(Shown(d));
        EXPECT_EQ(d.result(), QDialog::Rejected);
    };
    f.DownloadDravikRxClick();
    // One message says why (the port object here has no serial control to open it with).
    ASSERT_EQ(prompts.host.messages.size(), 1u);
    EXPECT_EQ(prompts.host.messages[0].Text, "COM 1 could not be opened: the serial port driver is missing.");
    EXPECT_FALSE(calib::LinkPort);
}

TEST_F(RxFormsTest, EscapeActsAsCancelAndReleasesThePort) {
    auto& f = Make();
    f.RxDialog = [&](QDialog& d) {
        ASSERT_TRUE(Shown(d));
        ASSERT_TRUE(calib::LinkPort);
        // F1 opens the dialog's own help topic.
        QTest::keyClick(&d, Qt::Key_F1);
        EXPECT_EQ(help.shown, std::vector<int>{400});
        d.reject();  // Esc
        EXPECT_EQ(d.result(), kAbort);
        EXPECT_FALSE(calib::LinkPort);
    };
    f.DownloadDravikRxClick();
}

TEST_F(RxFormsTest, CancelDuringTheTransferStopsItWithoutFreeingThePortUnderIt) {
    auto& f = Make();
    f.RxDialog = [&](QDialog& d) {
        ASSERT_TRUE(Shown(d));
        prompts.host.Answer(IdOk);
        bool pressed = false;
        prompts.host.onProcessMessages = [&] {
            if (!pressed && sim.BytesSent > 100) {
                pressed = true;
                Button(d, "BitBtn1")->click();
                EXPECT_TRUE(calib::LinkPort);  // kept until the transfer has returned
                // Nothing is left for either button to do while the transfer ends.
                EXPECT_FALSE(Button(d, "BitBtn1")->isEnabled());
                EXPECT_FALSE(Button(d, "DownloadBtn")->isEnabled());
            }
        };
        Button(d, "DownloadBtn")->click();
        prompts.host.onProcessMessages = nullptr;
        EXPECT_TRUE(pressed);
        EXPECT_EQ(d.result(), kAbort);
        EXPECT_FALSE(calib::LinkPort);
    };
    f.DownloadDravikRxClick();
    std::vector<std::string> told;
    for (const auto& m : prompts.host.messages) told.push_back(m.Text);
    EXPECT_EQ(told, (std::vector<std::string>{kDownloadPrompt, "Download cancelled"}));
}

// The wake-up runs for up to 102 s: the dialog says which attempt it is at and how long it may
// still last, and its Cancel ends it at once with one message.
TEST_F(RxFormsTest, TheWakeUpShowsItsAttemptsAndCancelEndsIt) {
    sim.Silent = true;
    auto& f = Make();
    QStringList labels;
    int64_t cancelledAt = -1;
    f.RxDialog = [&](QDialog& d) {
        ASSERT_TRUE(Shown(d));
        prompts.host.Answer(IdOk);
        auto* label = d.findChild<QLabel*>("LabelXpro");
        auto* bar = d.findChild<QProgressBar*>("ProgressBarXPro");
        prompts.host.onProcessMessages = [&] {
            if (labels.isEmpty() || labels.back() != label->text()) labels << label->text();
            if (cancelledAt < 0 && label->text().contains("attempt 3 / 20")) {
                EXPECT_EQ(bar->maximum(), 20);
                EXPECT_EQ(bar->value(), 2);
                EXPECT_FALSE(Button(d, "DownloadBtn")->isEnabled());
                cancelledAt = prompts.host.virtualClock.TickMs();
                Button(d, "BitBtn1")->click();
            }
        };
        Button(d, "DownloadBtn")->click();
        prompts.host.onProcessMessages = nullptr;
    };
    f.DownloadDravikRxClick();
    ASSERT_GE(cancelledAt, 0);
    EXPECT_LE(prompts.host.virtualClock.TickMs() - cancelledAt, 1000 + kPollMs);  // the close's own second
    EXPECT_TRUE(labels.contains("Synchronization... attempt 1 / 20, at most 102 s left"))
        << labels.join("|").toStdString();
    EXPECT_TRUE(labels.contains("Synchronization... attempt 2 / 20, at most 97 s left"));
    std::vector<std::string> told;
    for (const auto& m : prompts.host.messages) told.push_back(m.Text);
    EXPECT_EQ(told, (std::vector<std::string>{kDownloadPrompt, "Download cancelled"}));
    EXPECT_TRUE(CalibrationFiles().isEmpty());
}

TEST_F(RxFormsTest, ASecondPressDuringTheTransferStartsNoTransferInsideIt) {
    auto& f = Make();
    f.RxDialog = [&](QDialog& d) {
        ASSERT_TRUE(Shown(d));
        prompts.host.Answer(IdOk);
        int presses = 0;
        prompts.host.onProcessMessages = [&] {
            if (presses < 3 && sim.BytesSent > 100) {
                ++presses;
                Button(d, "DownloadBtn")->click();
            }
        };
        Button(d, "DownloadBtn")->click();
        prompts.host.onProcessMessages = nullptr;
        EXPECT_GT(presses, 0);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    };
    f.DownloadDravikRxClick();
    // One prompt, one wake-up, and the download completed untouched.
    ASSERT_EQ(prompts.host.messages.size(), 1u);
    EXPECT_EQ(prompts.host.messages[0].Text, kDownloadPrompt);
    EXPECT_EQ(std::count(sim.Received.begin(), sim.Received.end(), uint8_t('@')), 1);
    ASSERT_NE(f.RxRecord, nullptr);
    EXPECT_EQ(f.RxRecord->SerialNumber, 4321u);
    EXPECT_FALSE(calib::LinkPort);
}

TEST_F(RxFormsTest, TheReceiversEightBitNameShowsInTheLabel) {
    calib::TDravikRxFrm dialog(nullptr, true, "", 0, 1, nullptr, prompts.host);
    dialog.SetLabel(
        "Connected to R\xE9"
        "cepteur \x96 v3 at 19200 Bds");
    EXPECT_EQ(dialog.LabelXpro->text(), QString::fromUtf8("Connected to R\u00e9cepteur \u2013 v3 at 19200 Bds"));
}

TEST_F(RxFormsTest, NoPortObjectOutlivesTheMainWindow) {
    struct Counted : MemorySerialControl {
        Counted(MemoryLink& l, int& alive) : MemorySerialControl(l), alive_(alive) { ++alive_; }
        ~Counted() override { --alive_; }
        int& alive_;
    };
    int alive = 0;
    calib::SetSerialControlFactory(
        [&]() -> std::unique_ptr<SerialControl> { return std::make_unique<Counted>(link, alive); });
    DownloadThroughTheDialog(Make());
    EXPECT_FALSE(calib::LinkPort);
    EXPECT_EQ(alive, 1);  // released by the dialog, kept until a new one is made
    frm.reset();
    EXPECT_EQ(alive, 0);
}

TEST_F(RxFormsTest, ALockedPortLeftByTheTransmitterIsReusedThenReleased) {
    std::vector<MemorySerialControl*> made;
    calib::SetSerialControlFactory([&]() -> std::unique_ptr<SerialControl> {
        auto control = std::make_unique<MemorySerialControl>(link);
        made.push_back(control.get());
        return control;
    });
    auto& f = Make();
    ASSERT_TRUE(calib::OpenLinkPort(prompts.host, false, 1));  // as a transmitter command leaves it
    ASSERT_EQ(made.size(), 1u);
    const int opens = made[0]->Opens;
    link.Rate = 0;
    f.RxDialog = [&](QDialog& d) {
        ASSERT_TRUE(Shown(d));
        EXPECT_EQ(made.size(), 1u);        // the same object
        EXPECT_EQ(made[0]->Opens, opens);  // its control not opened again
        EXPECT_EQ(link.Rate, 19200);       // only the rate set
        prompts.host.Answer(IdOk);
        Button(d, "DownloadBtn")->click();
    };
    f.DownloadDravikRxClick();
    EXPECT_EQ(f.RxRecord->SerialNumber, 4321u);
    EXPECT_FALSE(calib::LinkPort);
    // The next command makes a new object.
    ASSERT_TRUE(calib::OpenLinkPort(prompts.host, false, 1));
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(RxFormsTest, UploadOfALoadedRecord) {
    auto& f = Make();
    // A downloaded record first, then the receiver waits in its upload menu.
    f.RxDialog = [&](QDialog& d) {
        ASSERT_TRUE(Shown(d));
        prompts.host.Answer(IdOk);
        Button(d, "DownloadBtn")->click();
    };
    f.DownloadDravikRxClick();
    ASSERT_NE(f.RxRecord, nullptr);
    // The receiver, woken again, now waits in its upload menu.
    sim = SimRxCalibration();
    sim.FillTables(7);
    sim.SerialNumber = 4321;
    sim.CurrentRate = [this] { return link.Rate; };
    sim.Mode = SimRxCalibration::Menu::Upload;
    f.RxDialog = [&](QDialog& d) {
        EXPECT_TRUE(Button(d, "DownloadBtn")->isHidden());
        EXPECT_FALSE(Button(d, "UploadBtn")->isHidden());
        ASSERT_TRUE(Shown(d));
        prompts.host.Answer(IdOk);
        Button(d, "UploadBtn")->click();
    };
    f.UploadDravikRxClick();
    bool asked = false;
    for (const auto& m : prompts.host.messages)
        asked |= m.Text == "Select <Upload calib.> and click <OK Button>" && m.Caption == "Upload";
    EXPECT_TRUE(asked);

    ASSERT_EQ(sim.Uploaded.size(), 5u);
    for (int b = 0; b < 5; ++b) EXPECT_EQ(sim.Uploaded[b], sim.Blocks[b]) << b;
    EXPECT_FALSE(calib::LinkPort);
}

}  // namespace
