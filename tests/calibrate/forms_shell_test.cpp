#include <sys/stat.h>

#include <QActionGroup>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <filesystem>
#include <functional>

#include "calibrate/core/Portcom.h"
#include "calibrate/forms/CalibFiles.h"
#include "forms_rig.h"
#include "platform/Settings.h"
#include "sim/MemoryLink.h"
#include "support/SettingsFaults.h"

using namespace formstest;

namespace {

// The application made by the first window test goes at the end of the run.
class QtTeardown : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtTeardown);

bool TabShown(calib::TMainFrm& f, QWidget* tab) {
    return f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(tab));
}

class ShellTest : public FormsTest {};

TEST_F(ShellTest, StartsInNormalOrSuperUserModeByTheFirstArgument) {
    struct Case {
        QStringList args;
        bool superUser;
        bool triesFile;
    } cases[] = {{{}, false, false}, {{"/KW"}, true, false}, {{"/kw"}, false, true}, {{"x.dtx"}, false, true}};
    for (const auto& c : cases) {
        auto& f = Make(c.args);
        f.FormShow();
        EXPECT_EQ(f.SuperUser, c.superUser) << c.args.join(",").toStdString();
        EXPECT_EQ(f.windowTitle(), "Calibration monitor");
        EXPECT_EQ(f.minimumSize(), QSize(872, 594));
        EXPECT_TRUE(f.PageControlDravikTx->isHidden());
        EXPECT_TRUE(f.ToolBar2->isHidden());
        EXPECT_FALSE(f.ReportMemo->isHidden());
        EXPECT_EQ(f.SpeedButton1->text(), c.superUser ? "Mode :  Super User" : "Mode :     Normal    ");
        for (QWidget* tab : {f.TabSheetGains, f.TabSheetCurrent, f.TabSheetChannels, f.TabSheetTestMode})
            EXPECT_EQ(TabShown(f, tab), c.superUser);
        EXPECT_TRUE(TabShown(f, f.TabSheetLoop0Capas));
        EXPECT_EQ(f.SpeedButtonEditSerialNumber->isHidden(), !c.superUser);
        // A name of another extension opens nothing, and says why; a missing calibration file says so.
        if (c.args == QStringList{"/kw"}) {
            ASSERT_EQ(prompts.host.messages.size(), 1u);
            EXPECT_EQ(prompts.host.messages[0].Text,
                      "Cannot open \"/kw\": it is neither a transmitter calibration file (.dtx) nor a "
                      "receiver calibration file (.drx).");
            prompts.host.messages.clear();
        }
        if (c.args == QStringList{"x.dtx"}) {
            ASSERT_EQ(prompts.host.messages.size(), 1u);
            EXPECT_EQ(prompts.host.messages[0].Text, "Cannot open \"x.dtx\": it does not exist.");
            prompts.host.messages.clear();
        }
        EXPECT_TRUE(prompts.host.messages.empty());
        EXPECT_EQ(f.PageControlDravikTx->currentIndex(), 0);
        frm.reset();
    }
}

TEST_F(ShellTest, PortSettingIsReadAtStartAndWrittenAtClose) {
    {
        auto& f = Make();
        EXPECT_EQ(f.PortNum, 1);  // no key yet
        EXPECT_TRUE(f.Com1->isChecked());
        EXPECT_EQ(f.PortImageIndex, 2);
        f.PortNum = 57;
        f.close();
        frm.reset();
    }
    EXPECT_EQ(Settings("Initialisation/DravikCalibrate").ReadInteger("PortNum").value_or(-1), 57);
    auto& f = Make();
    EXPECT_EQ(f.PortNum, 57);
    EXPECT_TRUE(f.Bt1->isChecked());
    EXPECT_FALSE(f.Com1->isChecked());
    EXPECT_EQ(f.PortImageIndex, 6);
}

// Settings that cannot be written never hold the close, and the message says why (as Zelmo's): a lock
// file held by another program or left where the user may not remove it delays the close by about a
// second at most.
TEST_F(ShellTest, ClosingSaysWhyTheSettingsCouldNotBeWritten) {
    const std::string config = Path("config").toStdString(), ini = config + "/Veva Zuduvuruzev/Zelmo.ini";
    const std::string lock = ini + ".lock";
    const auto cases = SettingsWriteFaults(config, lock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto& f = Make();
        ASSERT_TRUE(c.make());
        prompts.host.messages.clear();
        const SettingsClose closed = CloseMeeting(c, lock, [&] { EXPECT_TRUE(f.close()); });
        EXPECT_FALSE(closed.waited);
        EXPECT_LT(closed.took, kSettingsCloseBound);
        ASSERT_EQ(prompts.host.messages.size(), 1u);
        EXPECT_EQ(prompts.host.messages[0].Text,
                  "The settings could not be saved.\nCannot write \"" + ini + "\": " + c.why);
        EXPECT_EQ(prompts.host.messages[0].Caption, "DravikCalibrate");
        EXPECT_EQ(prompts.host.messages[0].Icon, MsgIcon::Error);
        frm.reset();
    }
}

// A settings file the user may not read is said at start, in the one line of every settings fault:
// the default port is used, the close says why nothing was saved, and the file is left as it was.
TEST_F(ShellTest, AnUnreadableSettingsFileIsSaidAtStart) {
    const QString ini = Path("config/Veva Zuduvuruzev/Zelmo.ini");
    const QByteArray text = "[Initialisation]\nDravikCalibrate\\PortNum=3\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).path()));
    WriteFile(ini, text);
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::WriteOwner));
    {
        const WithoutOverrides asUser;
        ::testing::internal::CaptureStderr();
        auto& f = Make();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "The settings file \"" + ini.toStdString() +
                      "\" is not read: Permission denied. The defaults are used and no setting is saved.\n");
        EXPECT_EQ(f.PortNum, 1);
        f.close();
    }
    ASSERT_EQ(prompts.host.messages.size(), 1u);
    EXPECT_EQ(prompts.host.messages[0].Text,
              "The settings could not be saved.\nCannot write \"" + ini.toStdString() + "\": Permission denied.");
    EXPECT_EQ(ReadFile(ini), text);
}

TEST_F(ShellTest, UsbIconFollowsTheDeviceCountAndNorvickStartsEachTime) {
    auto& f = Make();
    f.ComCheck(f.Usb1);
    EXPECT_EQ(f.PortNum, 99);
    EXPECT_TRUE(f.Usb1->isChecked());
    EXPECT_EQ(f.PortImageIndex, 0);
    usbCount = 1;
    f.ComCheck(f.Usb1);
    EXPECT_EQ(f.PortImageIndex, 1);
    ASSERT_EQ(shell.started.size(), 2);
    EXPECT_EQ(shell.started[0], Shell::BesideProgram("Norvick"));
    usbCount = 0;
    f.ShowPortImage();  // a device change
    EXPECT_EQ(f.PortImageIndex, 0);
    f.ComCheck(f.Com3);
    EXPECT_EQ(f.PortNum, 3);
    EXPECT_EQ(f.PortImageIndex, 4);
    int checked = 0;
    for (QAction* a : f.PortMnu->actions()) checked += a->isChecked();
    EXPECT_EQ(checked, 1);
}

TEST_F(ShellTest, BluetoothAsksUntilThePortIsInRange) {
    auto& f = Make();
    f.PortNum = 99;
    prompts.host.AnswerInput(true, "200");
    prompts.host.AnswerInput(true, "abc");  // no number: port 1, which is in range
    f.ComCheck(f.Bt1);
    EXPECT_EQ(f.PortNum, 1);
    ASSERT_EQ(prompts.host.prompts.size(), 2);
    EXPECT_EQ(prompts.host.prompts[0], "Enter bluetooth outgoing port number: value (1..98) :");
    prompts.host.AnswerInput(true, " 42 ");
    f.ComCheck(f.Bt1);
    EXPECT_EQ(f.PortNum, 42);
    EXPECT_EQ(f.PortImageIndex, 6);
    prompts.host.AnswerInput(false, "");  // Cancel keeps the proposed text
    f.ComCheck(f.Bt1);
    EXPECT_EQ(f.PortNum, 42);
    // Cancel after a number out of range ends the question on the port it started from.
    prompts.host.AnswerInput(true, "200");
    prompts.host.AnswerInput(false, "");
    f.ComCheck(f.Bt1);
    EXPECT_EQ(f.PortNum, 42);
    EXPECT_EQ(prompts.host.prompts.size(), 6u);
}

TEST_F(ShellTest, LockedPortRefusesAnotherPortAndIgnoresTheSame) {
    auto& f = Make();
    f.ComCheck(f.Com2);
    VirtualClock& clock = prompts.host.virtualClock;
    MemoryLink link(clock, [](uint8_t, std::vector<uint8_t>&) {});
    auto port = std::make_unique<calib::TPortCOM>(f, std::make_unique<MemorySerialControl>(link));
    ASSERT_EQ(port->Open(2, 19200, 0, "", false, ""), 2);
    calib::LinkPort = std::move(port);
    ASSERT_TRUE(f.PortLocked());

    f.ComCheck(f.Com3);
    ASSERT_EQ(prompts.host.messages.size(), 1);
    EXPECT_EQ(prompts.host.messages[0].Text, "Communication port locked, please quit program before changing it");
    EXPECT_EQ(prompts.host.messages[0].Caption, "Warning");
    EXPECT_EQ(prompts.host.messages[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(f.PortNum, 2);
    EXPECT_TRUE(f.Com2->isChecked());
    EXPECT_FALSE(f.Com3->isChecked());

    f.ComCheck(f.Com2);
    EXPECT_EQ(prompts.host.messages.size(), 1);
    EXPECT_TRUE(f.Com2->isChecked());
    // Closing the program closes the port but keeps the object.
    f.close();
    EXPECT_EQ(calib::LinkPort->GetState(), 0);
    calib::LinkPort.reset();
}

TEST_F(ShellTest, HelpContexts) {
    auto& f = Make({"/KW"});
    f.Rubriquedaide1Click();
    for (const char* name :
         {"BitBtn1", "BitBtn3", "BitBtn2", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9"})
        qobject_cast<QPushButton*>(f.Control(name))->click();
    EXPECT_EQ(help.shown, (std::vector<int>{100, 700, 800, 700, 800, 900, 1000, 1100, 1200, 1300}));
}

TEST(CalibFiles, NamesAndKinds) {
    DateTimeParts when{2026, 3, 4, 5, 6, 7, 999};
    EXPECT_EQ(calib::TxFileName(7, when), "DravikTx 00007 2026-03-04 05.06.07.dtx");
    EXPECT_EQ(calib::RxFileName(0, when), "DravikRx 00000 2026-03-04 05.06.07.drx");
    EXPECT_EQ(calib::RxFileName(123456, when), "DravikRx 123456 2026-03-04 05.06.07.drx");
    // A file name never reads as a negative serial: the number the status page shows.
    EXPECT_EQ(calib::RxFileName(0xFFFFFFFF, when), "DravikRx 4294967295 2026-03-04 05.06.07.drx");
    EXPECT_EQ(calib::TxFileName(0x80000000, when), "DravikTx 2147483648 2026-03-04 05.06.07.dtx");
    EXPECT_EQ(calib::TxFilePattern(7), "DravikTx 00007 *.dtx");
    struct {
        const char* name;
        calib::CalibFileKind kind;
    } cases[] = {{"x.dtx", calib::CalibFileKind::Tx},       {"x.DTX", calib::CalibFileKind::Tx},
                 {"a/b.c/x.Drx", calib::CalibFileKind::Rx}, {"x.cal", calib::CalibFileKind::None},
                 {"dtx", calib::CalibFileKind::None},       {"dir.dtx/x", calib::CalibFileKind::None}};
    for (const auto& c : cases) EXPECT_EQ(calib::KindOfFile(c.name), c.kind) << c.name;
    EXPECT_STREQ(calib::RxCaptionForType(1), "Corvex (Rx)");
    EXPECT_STREQ(calib::RxCaptionForType(2), "DRAVIK 10 (Rx)");
    EXPECT_STREQ(calib::RxCaptionForType(3), "DRAVIK 4 (Rx)");
    EXPECT_STREQ(calib::RxCaptionForType(5), "");
}

}  // namespace
