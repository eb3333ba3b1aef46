#include <QAction>
#include <QPushButton>
#include <QSpinBox>

#include "app_support.h"
#include "app/DravikFrm.h"
#include "link/Portvirt.h"
#include "platform/Settings.h"
#include "sim/SimPty.h"
#include "sim/SimReceiver.h"

// The whole way: the Communication menu's port, the real serial port on a pty named in the
// settings, the receiver simulated behind it, the save offer at the end.
TEST_F(AppTest, DownloadOverAPtyEndsInTheOfferToSave) {
    SimReceiver sim;
    sim.Records = SimReceiver::MakeRecords(8);
    SimPty pty(sim);
    {
        Settings s;
        s.WriteInteger("PortNum", 7);
        s.WriteString("PortDevice7", QString::fromStdString(pty.SlavePath()));
        ASSERT_TRUE(s.Flush());
    }
    TestHost real(SystemClock::Instance());
    MainServices services;
    services.prompts = &real;
    services.files = &real;
    services.shell = &shell;
    services.help = &help;
    services.usbDeviceCount = [] { return 0; };
    frm = std::make_unique<TMainFrm>(services);
    TMainFrm& f = *frm;
    EXPECT_EQ(f.PortNum, 7);
    EXPECT_TRUE(f.BT1->isChecked());

    real.Answer(IdOk);  // connect the serial link
    real.Answer(IdOk);  // "Select <Data download> and click <OK Button>"
    real.AnswerFile(Path("pty.zel"));
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TDravikFrm*>(w);
        ASSERT_NE(d, nullptr);
        d->CSlaststore->setValue(7);
        d->OkBtn->click();
    });
    f.DravikMnuClick();
    pty.Stop();
    EXPECT_EQ(f.DataItems.Count(), 8);
    EXPECT_TRUE(f.DataSaved);
    EXPECT_EQ((ReadWholeFile(Path("pty.zel")).size() - kFileHeaderSize) / kMeasureSize, 8u);
    EXPECT_EQ(f.StatusPanel(0), "Data :8 / 8");
    EXPECT_TRUE(real.AllAnswersUsed());
    EXPECT_TRUE(real.FilesUsed());
    ASSERT_NE(LinkPort, nullptr);
    EXPECT_EQ(LinkPort->GetTypeName(), "RS232");
    EXPECT_LE(LinkPort->GetState(), 0);
    for (const auto& m : real.messages) EXPECT_NE(m.Icon, MsgIcon::Error) << m.Text;
}
