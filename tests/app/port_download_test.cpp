#include <QAction>
#include <QDir>
#include <QMenu>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest/QTest>

#include "app_support.h"
#include "app/DravikFrm.h"
#include "app/about.h"
#include "link/Portcom.h"
#include "link/Portusb.h"
#include "platform/SerialControlQt.h"
#include "sim/FakeFtdi.h"
#include "sim/ForeignLock.h"
#include "sim/SimPty.h"
#include "sim/MemoryLink.h"
#include "sim/SimReceiver.h"

TEST_F(AppTest, BluetoothAsksForThePortNumber) {
    TMainFrm& f = Make();
    f.ComCheck(f.Usb);
    ASSERT_EQ(f.PortNum, 99);
    // From USB the proposal is 1; words become 1; out of range asks again.
    host.AnswerInput(true, "0");
    host.AnswerInput(true, "120");
    host.AnswerInput(true, "seven");
    f.ComCheck(f.BT1);
    EXPECT_EQ(f.PortNum, 1);
    ASSERT_EQ(host.prompts.size(), 3u);
    EXPECT_EQ(host.prompts[0], "Enter bluetooth outgoing port number: value (1..98) :");
    EXPECT_EQ(host.proposals, (std::vector<std::string>{"1", "0", "120"}));
    EXPECT_TRUE(f.BT1->isChecked());

    host.AnswerInput(true, "12");
    f.ComCheck(f.BT1);
    EXPECT_EQ(f.PortNum, 12);
    EXPECT_EQ(f.PortImageIndex(), 6);
    // Cancel after a bad answer keeps the port that was in force.
    host.AnswerInput(true, "200");
    host.AnswerInput(false, "");
    f.ComCheck(f.BT1);
    EXPECT_EQ(f.PortNum, 12);
}

TEST_F(AppTest, UsbStartsNorvickEveryTimeAndTheIconFollowsTheAdapter) {
    TMainFrm& f = Make();
    EXPECT_EQ(f.PortImageIndex(), 2);
    f.ComCheck(f.Com41);
    EXPECT_EQ(f.PortImageIndex(), 5);
    EXPECT_TRUE(shell.started.empty());
    f.ComCheck(f.Usb);
    f.ComCheck(f.Usb);
    ASSERT_EQ(shell.started.size(), 2u);
    EXPECT_TRUE(shell.started[0].endsWith("/Norvick"));
    EXPECT_EQ(f.PortImageIndex(), 0);
    f.Norvick1Click();
    EXPECT_EQ(shell.started.size(), 3u);

    // Plugging the adapter in shows without a click.
    usbCount = 1;
    f.PollDevices();
    EXPECT_EQ(f.PortImageIndex(), 1);
    EXPECT_EQ(f.Image2->property("portImageIndex").toInt(), 1);
    usbCount = 0;
    f.PollDevices();
    EXPECT_EQ(f.PortImageIndex(), 0);
    // The check runs by itself.
    usbCount = 1;
    for (int waited = 0; waited < 5000 && f.Image2->property("portImageIndex").toInt() != 1; waited += 50)
        QTest::qWait(50);
    EXPECT_EQ(f.Image2->property("portImageIndex").toInt(), 1);
}

namespace {
// A receiver behind the serial control of the in-memory link.
struct Receiver {
    explicit Receiver(ScriptedHost& host, int records) : link(host.virtualClock, sim) {
        sim.Records = SimReceiver::MakeRecords(records);
    }
    SimReceiver sim;
    MemoryLink link;
    int portsMade = 0;
    std::function<std::unique_ptr<TPortVirt>(Host&, bool)> Factory() {
        return [this](Host& h, bool usb) -> std::unique_ptr<TPortVirt> {
            ++portsMade;
            if (usb) return std::make_unique<TPortUSB>(h, std::make_unique<FakeFtdi>(link));
            return std::make_unique<TPortCOM>(h, std::make_unique<MemorySerialControl>(link));
        };
    }
};
}  // namespace

class DownloadTest : public AppTest {
protected:
    TMainFrm& MakeWith(Receiver& r) { return MakeWithPorts(r.Factory()); }
    TMainFrm& MakeWithPorts(decltype(MainServices::makePort) makePort) {
        MainServices s;
        s.prompts = &host;
        s.files = &host;
        s.shell = &shell;
        s.help = &help;
        s.usbDeviceCount = [] { return 0; };
        s.makePort = std::move(makePort);
        s.showHelpOverride = [this](int c) { helpShown.push_back(c); };
        frm = std::make_unique<TMainFrm>(s);
        return *frm;
    }
};

// A download whose port does not open ends with one message that names the port and the reason the
// system gave, and changes nothing: the survey shown, its list and its name stay.
TEST_F(DownloadTest, APortThatDoesNotOpenEndsInOneMessageAndKeepsTheSurvey) {
    Receiver r(host, 3);
    Pty held;
    auto holder = std::make_unique<SerialControlQt>([&](int) { return held.SlavePath(); });
    holder->SetProperty(SerialControl::PortNumber, 7);
    ASSERT_GT(holder->Open(), 0);
    const std::string absent = Path("rfcomm7");
    // A terminal program holds another port by its lock file alone.
    Pty terminal;
    ForeignProcess program;
    const std::string locks = Path("locks");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(locks)));
    const std::string lock = WriteLockFile(locks, terminal.SlavePath(), program.Pid(), LockFormat::Padded);
    struct Case {
        const char* what;
        int port;
        std::function<std::unique_ptr<SerialControl>()> control;
        std::vector<int> answers;
        std::string text;  // the message, or its beginning when it ends in a lock file's details
    };
    const Case cases[] = {
        {"absent device",
         7,
         [&] { return std::make_unique<SerialControlQt>([&](int) { return absent; }); },
         {IdOk},
         "Bluetooth COM 7 (" + absent + ") could not be opened: no such device (No such file or directory)."},
        {"held by another program",
         7,
         [&] { return std::make_unique<SerialControlQt>([&](int) { return held.SlavePath(); }); },
         {IdOk},
         "Bluetooth COM 7 (" + held.SlavePath() +
             ") could not be opened: it is in use by another program or held "
             "by a lock file (lock file "},
        {"locked by a terminal program",
         7,
         [&] {
             return std::make_unique<SerialControlQt>([&](int) { return terminal.SlavePath(); }, TtyDriver::Kernel(),
                                                      std::vector<std::string>{locks});
         },
         {IdOk},
         "Bluetooth COM 7 (" + terminal.SlavePath() +
             ") could not be opened: it is in use by another program or held by a lock file (lock file " + lock +
             ", process " + std::to_string(program.Pid()) + " (cat))."},
        {"permission denied",
         1,
         [&] {
             auto c = std::make_unique<MemorySerialControl>(r.link);
             c->OpenFails = true;
             c->Failure = {OpenFailure::PermissionDenied, "/dev/ttyS0", false, "Permission denied"};
             return c;
         },
         {IdOk},
         "COM 1 (/dev/ttyS0) could not be opened: permission denied."},
        {"no USB adapter",
         kUsbPortNumber,
         nullptr,
         {IdOk, IdCancel},
         "The USB adapter could not be opened: no USB adapter was found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMainFrm& f = MakeWithPorts([&](Host& h, bool usb) -> std::unique_ptr<TPortVirt> {
            if (usb) {
                auto ftdi = std::make_unique<FakeFtdi>(r.link);
                ftdi->Devices = 0;
                return std::make_unique<TPortUSB>(h, std::move(ftdi));
            }
            return std::make_unique<TPortCOM>(h, c.control());
        });
        Open(WriteSurvey("a.zel", SmallSpec()));
        if (c.port == kUsbPortNumber) f.ComCheck(f.Usb);
        f.PortNum = c.port;
        const TCorvex* before = f.SurveyData.get();
        const QString name = f.StatusPanel(1);
        ASSERT_FALSE(name.isEmpty());
        host.messages.clear();
        const size_t dialogs = host.fileDialogs.size();
        for (int a : c.answers) host.Answer(a);
        WhenModal([](QWidget* w) {
            auto* d = qobject_cast<TDravikFrm*>(w);
            ASSERT_NE(d, nullptr);
            d->OkBtn->click();
        });
        f.DravikMnuClick();
        // The connect prompts, then one message.
        ASSERT_EQ(host.messages.size(), c.answers.size() + 1);
        const ShownMessage& m = host.messages.back();
        EXPECT_EQ(m.Text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(m.Caption, "Communication");
        EXPECT_EQ(m.Icon, MsgIcon::Error);
        EXPECT_EQ(f.SurveyData.get(), before);
        EXPECT_EQ(f.DataItems.Count(), 3);
        EXPECT_EQ(f.StatusPanel(1), name);
        EXPECT_TRUE(f.TabMesureCLstView->isVisibleTo(&f));
        EXPECT_EQ(host.fileDialogs.size(), dialogs);  // no save offered
        frm.reset();
        LinkPort.reset();
    }
}

TEST_F(DownloadTest, DownloadEndsInTheOfferToSave) {
    Receiver r(host, 6);
    TMainFrm& f = MakeWith(r);
    host.Answer(IdOk);  // connect the serial link
    host.Answer(IdOk);  // "Select <Data download> and click <OK Button>"
    host.AnswerFile(Path("download.zel"));
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Dravik data download");
        EXPECT_EQ(d->BaudRateRBtn->title(), "Baud rate (RS232 Interface)");
        EXPECT_EQ(d->SelectedRate(), 115200);
        EXPECT_EQ(d->CSlaststore->value(), 22499);
        d->CSlaststore->setValue(5);
        d->BitBtn3->click();
        d->OkBtn->click();
    });
    f.DravikMnuClick();
    EXPECT_EQ(helpShown, std::vector<int>{1800});
    const auto& m = host.messages;
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[1].Text, "Select <Data download> and click <OK Button>");
    EXPECT_EQ(m[1].Caption, "Download");
    EXPECT_EQ(m[1].Buttons, MsgButtons::OkCancel);
    EXPECT_EQ(f.DataItems.Count(), 6);
    EXPECT_TRUE(f.DataSaved);
    EXPECT_EQ(f.StatusPanel(1).toStdString(), Path("download.zel"));
    EXPECT_EQ((ReadWholeFile(Path("download.zel")).size() - kFileHeaderSize) / kMeasureSize, 6u);
    EXPECT_TRUE(f.Processing1->menuAction()->isEnabled());
    ASSERT_NE(LinkPort, nullptr);
    EXPECT_LE(LinkPort->GetState(), 0);  // closed at the end
    EXPECT_FALSE(r.sim.EraseReceived);

    EXPECT_EQ(f.LastFile, Path("download.zel"));
    // "Save as..." names the file written.
    host.AnswerFile(Path("again.zel"));
    f.EnregistrerSousClick();
    EXPECT_EQ(f.StatusPanel(1).toStdString(), Path("again.zel"));
    EXPECT_EQ(f.LastFile, Path("again.zel"));
    EXPECT_EQ((ReadWholeFile(Path("again.zel")).size() - kFileHeaderSize) / kMeasureSize, 6u);
}

// A Cancel in the records is the user's act: it says so, and no more, with erase ticked too (nothing is
// erased); what arrived is kept and offered for saving.
TEST_F(DownloadTest, CancelDuringTheTransferSaysSoAndKeepsWhatArrived) {
    Receiver r(host, 40);
    TMainFrm& f = MakeWith(r);
    host.Answer(IdOk);
    host.Answer(IdOk);
    host.AnswerFile(std::nullopt);
    TDravikFrm* dialog = nullptr;
    host.onProcessMessages = [&] {
        if (dialog && r.sim.FramesSent >= 10) {
            dialog->BitBtn1->click();
            dialog = nullptr;
        }
    };
    WhenModal([&](QWidget* w) {
        dialog = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->CSlaststore->setValue(39);
        dialog->DeleteDataCB->setChecked(true);
        dialog->OkBtn->click();
    });
    f.LastFile = Path("earlier.zel");
    f.SetStatusText(f.LastFile);
    f.DravikMnuClick();
    host.onProcessMessages = nullptr;
    // Readings never saved come from no file: the earlier file is named nowhere.
    EXPECT_EQ(f.StatusPanel(1), QString());
    EXPECT_EQ(f.LastFile, "");
    EXPECT_GE(f.DataItems.Count(), 9);
    EXPECT_LT(f.DataItems.Count(), 40);
    EXPECT_FALSE(r.sim.EraseReceived);
    // The connect and download prompts, then the one word on the Cancel.
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages.back().Text, kDownloadCancelled);
    EXPECT_FALSE(f.DataSaved);
    ASSERT_FALSE(host.fileDialogs.empty());
    EXPECT_EQ(host.fileDialogs.back().Kind, "save");
}

// The erase byte goes out only after the receiver's end mark; a download that ended on a record past
// the last one leaves the receiver sending records, so the erase is skipped and the user told why.
TEST_F(DownloadTest, EraseFollowsOnlyTheEndMark) {
    for (bool pastLast : {false, true}) {
        SCOPED_TRACE(pastLast ? "record past the last" : "end mark");
        Receiver r(host, 6);
        r.sim.IgnoreLast = pastLast;
        TMainFrm& f = MakeWith(r);
        host.messages.clear();
        host.Answer(IdOk);  // connect the serial link
        host.Answer(IdOk);  // "Select <Data download> and click <OK Button>"
        host.AnswerFile(std::nullopt);
        WhenModal([](QWidget* w) {
            auto* d = qobject_cast<TDravikFrm*>(w);
            ASSERT_NE(d, nullptr);
            d->CSlaststore->setValue(3);
            d->DeleteDataCB->setChecked(true);
            d->OkBtn->click();
        });
        f.DravikMnuClick();
        EXPECT_EQ(f.DataItems.Count(), 4);
        EXPECT_EQ(r.sim.EraseReceived, !pastLast);
        // One request and an acknowledgement per record: an erase byte sent among the records would
        // have been taken as one more acknowledgement.
        EXPECT_EQ(r.sim.Handshakes.size(), 5u);
        bool told = false;
        for (const auto& m : host.messages) told |= m.Text == EraseRefusal(DownloadOutcome::PastLast);
        EXPECT_EQ(told, pastLast);
        EXPECT_LE(LinkPort->GetState(), 0);
        frm->DataSaved = true;
        frm.reset();
        LinkPort.reset();
    }
}

// A download stopped at the 64000 limit left readings in the receiver: "Delete data after download"
// would erase readings never stored, so the erase is refused and the user told why.
TEST_F(DownloadTest, EraseIsRefusedAfterADownloadStoppedAtTheLimit) {
    Receiver r(host, kMaxMeasures + 1);
    // Numbers inside the dialog's range, repeated: the receiver holds more readings than a store.
    for (size_t i = 0; i < r.sim.Records.size(); ++i) r.sim.Records[i].Number = static_cast<int32_t>(i % 20000);
    TMainFrm& f = MakeWith(r);
    host.onProcessMessages = [&] {
        if (f.ListingActive && f.DataItems.Count() > 0) f.StopDownload->click();
    };
    host.Answer(IdOk);              // connect the serial link
    host.Answer(IdOk);              // "Select <Data download> and click <OK Button>"
    host.AnswerFile(std::nullopt);  // the save offer
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(d, nullptr);
        d->DeleteDataCB->setChecked(true);
        d->OkBtn->click();
    });
    f.DravikMnuClick();
    host.onProcessMessages = nullptr;
    ASSERT_NE(f.SurveyData, nullptr);
    EXPECT_EQ(f.SurveyData->Count(), kMaxMeasures);
    EXPECT_FALSE(r.sim.EraseReceived);
    // The request and one acknowledgement per reading stored: no erase byte went out among them.
    EXPECT_EQ(r.sim.Handshakes.size(), 1u + kMaxMeasures);
    bool told = false;
    for (const auto& m : host.messages)
        told |=
            m.Text == "64000 readings were downloaded and the rest was not: the instrument's memory was not erased.";
    EXPECT_TRUE(told);
}

TEST_F(DownloadTest, DownloadOverUnsavedDataAsksFirst) {
    Receiver r(host, 3);
    TMainFrm& f = MakeWith(r);
    Open(WriteSurvey("a.zel", SmallSpec()));
    f.DataSaved = false;
    const TCorvex* before = f.SurveyData.get();
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            d->reject();
        }
    });
    host.Answer(IdNo);
    host.AnswerFile(std::nullopt);  // the "Save as..." that No runs
    f.DravikMnuClick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text,
              "The data shown have not been saved.\nReplace them without saving ?\n\n"
              "Yes: replace them.\nNo: save them first.\nCancel: keep them.");
    EXPECT_EQ(host.messages[0].Buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(f.SurveyData.get(), before);
    EXPECT_EQ(f.DataItems.Count(), 3);
    EXPECT_EQ(LinkPort, nullptr);

    // Saved first, the download goes on.
    ModalWaiter modal;
    modal.Then([&](QWidget* w) {
        dialogShown = qobject_cast<TDravikFrm*>(w) != nullptr;
        qobject_cast<QDialog*>(w)->reject();
    });
    host.Answer(IdNo);
    host.AnswerFile(Path("saved.zel"));
    f.DravikMnuClick();
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(f.DataSaved);
    EXPECT_EQ(ReadWholeFile(Path("saved.zel")).size(), kFileHeaderSize + 3u * kMeasureSize);
}

TEST_F(DownloadTest, PromptCancelLeavesThePortOpenAndRangeIsFixedUp) {
    Receiver r(host, 3);
    TMainFrm& f = MakeWith(r);
    host.Answer(IdOk);
    host.Answer(IdCancel);
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(d, nullptr);
        d->CSfirststore->setValue(100);
        d->CSlaststore->setValue(50);
        d->OkBtn->click();
        EXPECT_EQ(d->CSlaststore->value(), 100);
    });
    f.DravikMnuClick();
    ASSERT_NE(LinkPort, nullptr);
    EXPECT_GT(LinkPort->GetState(), 0);
    EXPECT_EQ(f.DataItems.Count(), 0);
    // Nothing was transferred, so there is no image to offer for saving.
    EXPECT_TRUE(host.fileDialogs.empty());
    // The port left open is closed at exit.
    EXPECT_TRUE(f.close());
    EXPECT_LE(LinkPort->GetState(), 0);
}

TEST_F(DownloadTest, SwitchingToUsbMakesAUsbPort) {
    Receiver r(host, 2);
    TMainFrm& f = MakeWith(r);
    for (bool usb : {false, true}) {
        if (usb) f.ComCheck(f.Usb);
        if (!usb) host.Answer(IdOk);  // connect the serial link
        host.Answer(IdCancel);        // serial: the download prompt; USB: the connect prompt
        WhenModal([usb](QWidget* w) {
            auto* d = qobject_cast<TDravikFrm*>(w);
            ASSERT_NE(d, nullptr);
            if (usb) {
                EXPECT_EQ(d->BaudRateRBtn->title(), "Baud rate (USB Interface)");
                EXPECT_EQ(d->RateItems.back()->text(), "High");
                EXPECT_EQ(d->SelectedRate(), 273000);
            }
            d->OkBtn->click();
        });
        f.DravikMnuClick();
        ASSERT_NE(LinkPort, nullptr);
        EXPECT_EQ(LinkPort->GetTypeName(), usb ? "USB" : "RS232");
    }
    EXPECT_EQ(r.portsMade, 2);
    EXPECT_EQ(host.messages.back().Text, "Connect USB link between computer and instrument click <OK Button>");
}

TEST(DravikFrm, FilenameDisablesErase) {
    TDravik store;
    ScriptedHost host;
    TDravikFrm d(nullptr, host, "", false, 1, &store);
    d.DeleteDataCB->setChecked(true);
    d.Edit1->setText("LINE1");
    EXPECT_FALSE(d.DeleteDataCB->isEnabled());
    EXPECT_FALSE(d.DeleteDataCB->isChecked());
    d.Edit1->clear();
    EXPECT_TRUE(d.DeleteDataCB->isEnabled());
    EXPECT_FALSE(d.DeleteDataCB->isChecked());
    EXPECT_EQ(d.Edit1->maxLength(), 11);
    d.RateItems[0]->setChecked(true);
    EXPECT_EQ(d.SelectedRate(), 9600);
}

TEST(AboutBox, VersionAndComments) {
    EXPECT_EQ(TAboutBoxFrm::FormatVersion("2.3.2.0"), "V02.03.02");
    EXPECT_EQ(TAboutBoxFrm::FormatVersion("10.0"), "V10.00.00");
    TAboutBoxFrm about(nullptr, {"first", "second"});
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.Memo1->blockCount(), 2);
    EXPECT_FALSE(about.SerialStxt->isVisibleTo(&about));
}

TEST_F(DownloadTest, CloseDuringTheListingWaitsForTheSaveOffer) {
    Receiver r(host, 6);
    TMainFrm& f = MakeWith(r);
    f.show();
    host.Answer(IdOk);  // connect the serial link
    host.Answer(IdOk);  // "Select <Data download> and click <OK Button>"
    host.onProcessMessages = [&] {
        if (f.ListingActive) f.close();
    };
    bool storeAtOffer = false;
    host.onFileDialog = [&] { storeAtOffer = f.SurveyData != nullptr && f.isVisible(); };
    host.AnswerFile(Path("download.zel"));
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(d, nullptr);
        d->CSlaststore->setValue(5);
        d->OkBtn->click();
    });
    f.DravikMnuClick();
    host.onProcessMessages = nullptr;
    host.onFileDialog = nullptr;
    EXPECT_TRUE(storeAtOffer);
    EXPECT_EQ((ReadWholeFile(Path("download.zel")).size() - kFileHeaderSize) / kMeasureSize, 6u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isHidden());
}

// The transfer lets window messages run: another survey cannot replace the store being filled, and a
// close waits for the download, its listing and its save offer.
TEST_F(DownloadTest, TransferHoldsItsStoreAndACloseWaits) {
    Receiver r(host, 6);
    TMainFrm& f = MakeWith(r);
    const std::string other = WriteSurvey("other.zel", SmallSpec(1, 2, 1));
    f.show();
    host.Answer(IdOk);  // connect the serial link
    host.Answer(IdOk);  // "Select <Data download> and click <OK Button>"
    bool tried = false;
    host.onProcessMessages = [&] {
        if (tried || r.sim.FramesSent < 3) return;
        tried = true;
        f.OpenDataFile(other, true);
        f.close();
    };
    host.AnswerFile(std::nullopt);  // the save offer
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(d, nullptr);
        d->CSlaststore->setValue(5);
        d->OkBtn->click();
    });
    host.Answer(IdYes);  // "Quit without saving ?" once the command has ended
    f.DravikMnuClick();
    host.onProcessMessages = nullptr;
    EXPECT_TRUE(tried);
    EXPECT_EQ(f.DataItems.Count(), 6);
    EXPECT_NE(dynamic_cast<TDravik*>(f.SurveyData.get()), nullptr);
    EXPECT_EQ(r.sim.FramesSent, 6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isHidden());
    EXPECT_EQ(host.messages.back().Text, "Quit without saving ?");
}

namespace {
// What a download dialog showed while its transfer ran.
struct Watched {
    std::vector<QString> labels;
    int progressMax = 0;
    bool downloadButtonOnWhileRunning = false, cancelOnWhileRunning = true;
};
}  // namespace

// The wake-up (up to 20 attempts of about 5 s) says which attempt runs and how long it may still
// take; its Cancel ends it with one message, and the window keeps no command that has nothing to
// work on.
TEST_F(DownloadTest, SynchronizationShowsItsAttemptsAndCancelEndsItInOneMessage) {
    Receiver r(host, 3);
    r.sim.Silent = true;
    TMainFrm& f = MakeWith(r);
    Open(WriteSurvey("a.zel", SmallSpec()));
    ASSERT_TRUE(f.InPhaseProfile->isEnabled());
    host.messages.clear();
    host.Answer(IdOk);  // connect the serial link
    host.Answer(IdOk);  // "Select <Data download> and click <OK Button>"
    TDravikFrm* dialog = nullptr;
    Watched seen;
    host.onProcessMessages = [&] {
        if (!dialog) return;
        const QString text = dialog->LabelXpro->text();
        if (!text.contains("attempt")) return;
        if (seen.labels.empty() || seen.labels.back() != text) seen.labels.push_back(text);
        seen.progressMax = std::max(seen.progressMax, dialog->ProgressBarXPro->maximum());
        seen.downloadButtonOnWhileRunning |= dialog->OkBtn->isEnabled();
        seen.cancelOnWhileRunning &= dialog->BitBtn1->isEnabled();
        if (text.contains("attempt 3 / 20")) {
            dialog->BitBtn1->click();
            dialog = nullptr;
        }
    };
    WhenModal([&](QWidget* w) {
        dialog = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->OkBtn->click();
    });
    f.DravikMnuClick();
    host.onProcessMessages = nullptr;
    ASSERT_GE(seen.labels.size(), 3u);
    EXPECT_EQ(seen.labels[0], "Synchronization... attempt 1 / 20, at most 102 s left");
    EXPECT_EQ(seen.labels[1], "Synchronization... attempt 2 / 20, at most 97 s left");
    EXPECT_EQ(seen.progressMax, 20);
    EXPECT_FALSE(seen.downloadButtonOnWhileRunning);
    EXPECT_TRUE(seen.cancelOnWhileRunning);
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[2].Text, "The download was cancelled.");
    EXPECT_LT(r.sim.WakeUpRates.size(), 5u);
    // Nothing came: nothing is offered for saving, nothing asked about, and the commands that need
    // readings are off.
    EXPECT_TRUE(host.fileDialogs.empty());
    EXPECT_EQ(f.DataItems.Count(), 0);
    for (QAction* a : {f.Processing1->menuAction(), f.InPhaseProfile, f.OutofPhasePofile, f.ViewIPwindows1, f.Comments1,
                       f.Add1, f.Splitonname1, f.Graph1})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    host.messages.clear();
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(host.messages.empty());
}

// A wake-up that fails ends the download in its one message; the dialog never claims a connection.
// A Cancel while the header is awaited says that the download was cancelled, not that it timed out.
// A download that brought no reading offers nothing for saving.
TEST_F(DownloadTest, FailedOrCancelledWakeUpAndHeaderSayWhatHappened) {
    const int identBytes = 1 + 8 + 25;  // '@', "115200\r\n", "DRAVIK 10 Receiver v3.2\r\n"
    struct Case {
        const char* what;
        bool silent;
        int64_t disconnectAfter;
        bool cancelWhenConnected;
        std::string message;  // empty: none after the two prompts
        int records = 3;
    };
    const Case cases[] = {
        {"silent", true, -1, false, "Unknown Baudrate"},
        {"cancel in the header wait", false, identBytes, true, "The download was cancelled."},
        {"no reading in the instrument", false, -1, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receiver r(host, c.records);
        r.sim.Silent = c.silent;
        r.sim.DisconnectAfter = c.disconnectAfter;
        TMainFrm& f = MakeWith(r);
        host.messages.clear();
        host.Answer(IdOk);  // connect the serial link
        host.Answer(IdOk);  // "Select <Data download> and click <OK Button>"
        TDravikFrm* dialog = nullptr;
        std::vector<QString> labels;
        host.onProcessMessages = [&] {
            if (!dialog) return;
            const QString text = dialog->LabelXpro->text();
            if (labels.empty() || labels.back() != text) labels.push_back(text);
            if (c.cancelWhenConnected && text.startsWith("Connected to")) dialog->BitBtn1->click();
        };
        WhenModal([&](QWidget* w) {
            dialog = qobject_cast<TDravikFrm*>(w);
            ASSERT_NE(dialog, nullptr);
            // The cancel has said that nothing happened: no word more about the erase it skips.
            dialog->DeleteDataCB->setChecked(c.cancelWhenConnected);
            dialog->OkBtn->click();
        });
        f.DravikMnuClick();
        host.onProcessMessages = nullptr;
        EXPECT_FALSE(r.sim.EraseReceived);
        ASSERT_EQ(host.messages.size(), c.message.empty() ? 2u : 3u);
        if (!c.message.empty()) {
            EXPECT_EQ(host.messages[2].Text, c.message);
        }
        bool claimed = false;
        for (const QString& l : labels) claimed |= l.startsWith("Connected to");
        EXPECT_EQ(claimed, c.message.empty() || c.cancelWhenConnected);
        EXPECT_TRUE(host.fileDialogs.empty());
        EXPECT_FALSE(f.Processing1->menuAction()->isEnabled());
        frm.reset();
        LinkPort.reset();
    }
}
