#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <cstring>
#include <functional>

#include "window_checks.h"
#include "app/about.h"
#include "calibrate/core/DravikTx.h"
#include "calibrate/forms/DravikRxFrm.h"
#include "calibrate/forms/ElidedLabel.h"
#include "calibrate/forms/SerialNumber.h"
#include "calibrate/forms_tx_rig.h"
#include "sim/MemoryLink.h"
#include "sim/SimRxCalibration.h"

using namespace formstest;
using namespace gallery;

// Every window of the calibration program at its default and minimum size, pictured into
// the gallery folder, with the checks of what a user would see as broken.
namespace {

void Exposed(QWidget& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
}

// Shoots w as it is now and reports every fault under the picture's name.
void Check(QWidget& w, const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_FALSE(Shoot(&w, name).isEmpty()) << name.toStdString();
    EXPECT_EQ(AllFaults(&w), QStringList()) << name.toStdString();
}

// Buttons that the layout gave less height than they need (a squeezed row).
QStringList SqueezedButtons(QWidget& w) {
    QStringList faults;
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->isVisibleTo(&w) && b->height() < b->minimumSizeHint().height())
            faults << Describe(b) + QString(" is %1 high").arg(b->height());
    return faults;
}

class CalibrateGallery : public TxFormsTest {
protected:
    void SetUp() override {
        TxFormsTest::SetUp();
        // Values of every kind and sign, so the labels carry texts as wide as real ones.
        for (size_t i = 0; i + 4 <= 436; i += 4) {
            float v = (i % 8 ? -1 : 1) * (123.456789f + float(i));
            std::memcpy(&sim.Eeprom[i], &v, 4);
        }
        sim.SealEeprom();
        sim.Supply[1] = 17.0f;  // orange
        sim.Supply[2] = 20.5f;  // maroon
    }
    // The main window with a transmitter downloaded, shown at its default size.
    calib::TMainFrm& Shown(const QStringList& args) {
        auto& f = Downloaded(args);
        Exposed(f);
        return f;
    }
    // Runs `look` once, five seconds into the wake-up of a silent transmitter, then presses STOP.
    void WhileWaking(calib::TMainFrm& f, const std::function<void()>& look) {
        sim = SimTransmitter();
        sim.Silent = true;
        VirtualClock& clock = prompts.host.virtualClock;
        const int64_t begun = clock.TickMs();
        bool looked = false;
        prompts.host.onProcessMessages = [&] {
            if (looked || clock.TickMs() - begun < 5000) return;
            looked = true;
            look();
            f.BtnStopDownload->click();
        };
        prompts.host.Answer(IdOk);
        f.DownloadDravikTxClick();
        prompts.host.onProcessMessages = nullptr;
        EXPECT_TRUE(looked);
    }
    void EveryPage(calib::TMainFrm& f, const QString& mode) {
        EXPECT_EQ(f.size(), QSize(872, 594));
        for (const QSize& size : {QSize(872, 594), f.minimumSize()}) {
            f.resize(size);
            const QString stem = QString("calibrate-%1-%2x%3-").arg(mode).arg(size.width()).arg(size.height());
            for (int i = 0; i < f.PageControlDravikTx->count(); ++i) {
                if (!f.PageControlDravikTx->isTabVisible(i)) continue;
                f.PageControlDravikTx->setCurrentIndex(i);
                const QString name = stem + f.PageControlDravikTx->widget(i)->objectName();
                Check(f, name);
                EXPECT_EQ(SqueezedButtons(f), QStringList()) << name.toStdString();
            }
        }
    }
};

TEST_F(CalibrateGallery, MainWindowAtStart) {
    for (const QStringList& args : {QStringList{}, QStringList{"/KW"}}) {
        auto& f = Make(args);
        Exposed(f);
        EXPECT_EQ(f.size(), QSize(872, 594));
        Check(f, args.isEmpty() ? "calibrate-main" : "calibrate-main-KW");
        frm.reset();
    }
}

// A transmitter file with a name far longer than the status bar: shortened in its middle, the
// port icon beside it kept.
TEST_F(CalibrateGallery, MainWindowWithALongTransmitterFileName) {
    const QString name = Path(
        "DravikTx 00321 a transmitter image kept under a name much longer than the status "
        "panel of the window can show at its default size.dtx");
    QByteArray image(480, '\0');
    PutU32(image, 440, 321);
    WriteFile(name, image);
    auto& f = Make();
    Exposed(f);
    f.OpenCalibrationFile(name.toStdString(), true);
    EXPECT_EQ(f.size(), QSize(872, 594));
    Check(f, "calibrate-main-long-dtx-name");
    EXPECT_NE(f.StatusPanel1->text(), name);
    EXPECT_EQ(f.StatusPanel1->toolTip(), name);
}

TEST_F(CalibrateGallery, TransmitterPagesInNormalMode) {
    auto& f = Shown({});
    ASSERT_TRUE(f.TxRecord);
    EveryPage(f, "normal");
}

TEST_F(CalibrateGallery, TransmitterPagesInSuperUserMode) {
    auto& f = Shown({"/KW"});
    ASSERT_TRUE(f.TxRecord);
    EveryPage(f, "KW");
    // The serial number in its edit, as the "Change" button shows it.
    f.resize(f.minimumSize());
    f.PageControlDravikTx->setCurrentWidget(f.TabSheetGeneralStatus);
    f.SpeedButtonEditSerialNumber->click();
    ASSERT_FALSE(f.MaskEditSN->isHidden());
    Check(f, "calibrate-KW-serial-edit");
    EXPECT_EQ(SqueezedButtons(f), QStringList());
    f.MaskEditSN->setText("99999");
    f.SpeedButtonEditSerialNumber->click();  // refused: the edit stays
}

// The pages while the transmitter download waits for the unit to answer: nothing read, nothing judged.
TEST_F(CalibrateGallery, TransmitterPagesDuringTheWakeUp) {
    auto& f = Shown({"/KW"});
    WhileWaking(f, [&] {
        for (QWidget* page : {f.TabSheetGeneralStatus, f.TabSheetGains, f.TabSheetLoop0Capas}) {
            f.PageControlDravikTx->setCurrentWidget(page);
            Check(f, "calibrate-KW-waking-" + page->objectName());
        }
    });
}

// The end of the wake-up line, the time left, stays in sight at the default size also in a desktop
// font larger than the pictures' own, where the whole line is wider than its panel.
TEST_F(CalibrateGallery, TheWakeUpLineKeepsItsTimeLeftInALargerFont) {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(12);
    QApplication::setFont(large);
    auto& f = Shown({"/KW"});
    EXPECT_EQ(f.size(), QSize(872, 594));
    WhileWaking(f, [&] {
        QCoreApplication::processEvents();
        EXPECT_FALSE(Shoot(&f, "calibrate-KW-waking-large-font").isEmpty());
        const QLabel* line = f.StatusPanel1;
        EXPECT_TRUE(f.StatusText(1).startsWith("Waiting For Dravik TX")) << f.StatusText(1).toStdString();
        // Drawn whole or shortened in its middle: its start and its time left in sight.
        EXPECT_TRUE(line->text().startsWith("Waiting For")) << line->text().toStdString();
        EXPECT_TRUE(line->text().endsWith(" s left")) << line->text().toStdString();
        EXPECT_EQ(TextOverflows(f.statusBar()), QStringList());
        if (line->text() != f.StatusText(1)) {
            EXPECT_EQ(line->toolTip(), f.StatusText(1));  // the whole line
        }
    });
    QApplication::setFont(before);
}

TEST_F(CalibrateGallery, Dialogs) {
    auto& f = Make();
    calib::TSerialNumberFrm serial(&f, prompts);
    calib::TDravikTxFrm tx(&f);
    TAboutBoxFrm about(&f);
    about.setObjectName("AboutBoxFrm");
    for (QDialog* d : std::initializer_list<QDialog*>{&serial, &tx, &about}) {
        Exposed(*d);
        Check(*d, "calibrate-" + d->objectName());
        d->resize(d->minimumSizeHint());
        Check(*d, "calibrate-" + d->objectName() + "-min");
        d->hide();
    }
    // Typed, the five digits are wider than the blanks; they show whole at the minimum size too.
    serial.MaskEditSN->setText("65535");
    Exposed(serial);
    serial.resize(serial.minimumSizeHint());
    Check(serial, "calibrate-SerialNumberFrm-min-typed");
}

TEST_F(CalibrateGallery, ReceiverDialogInBothModes) {
    SimRxCalibration rx;
    MemoryLink rxLink{prompts.host.virtualClock, [&](uint8_t b, std::vector<uint8_t>& out) { rx.Feed(b, out); }};
    calib::SetSerialControlFactory(
        [&] { return std::unique_ptr<SerialControl>(std::make_unique<MemorySerialControl>(rxLink)); });
    auto& f = Make();
    f.RxRecord = std::make_unique<calib::TDravikRx>();  // as a loaded file leaves it, for the upload
    int shown = 0;
    f.RxDialog = [&](QDialog& d) {
        Exposed(d);
        const QString name = QString("calibrate-DravikRxFrm-%1").arg(shown++ ? "upload" : "download");
        Check(d, name);
        d.resize(d.minimumSizeHint());
        Check(d, name + "-min");
        d.reject();
    };
    f.DownloadDravikRxClick();
    ASSERT_TRUE(f.RxRecord);
    f.UploadDravikRxClick();
    EXPECT_EQ(shown, 2);
}

// The receiver's wake-up as the operator waits through it: the attempt, the time left, the bar.
TEST_F(CalibrateGallery, ReceiverDialogDuringTheWakeUp) {
    SimRxCalibration rx;
    rx.Silent = true;
    MemoryLink rxLink{prompts.host.virtualClock, [&](uint8_t b, std::vector<uint8_t>& out) { rx.Feed(b, out); }};
    calib::SetSerialControlFactory(
        [&] { return std::unique_ptr<SerialControl>(std::make_unique<MemorySerialControl>(rxLink)); });
    auto& f = Make();
    bool pictured = false;
    f.RxDialog = [&](QDialog& d) {
        auto* dialog = dynamic_cast<calib::TDravikRxFrm*>(&d);
        ASSERT_TRUE(dialog);
        Exposed(d);
        for (int i = 0; i < 200 && !dialog->PortTried(); ++i) QTest::qWait(5);
        prompts.host.Answer(IdOk);
        prompts.host.onProcessMessages = [&] {
            if (pictured || !dialog->LabelXpro->text().contains("attempt 4 / 20")) return;
            pictured = true;
            Check(d, "calibrate-DravikRxFrm-synchronizing");
            dialog->BitBtn1->click();
        };
        dialog->DownloadBtn->click();
        prompts.host.onProcessMessages = nullptr;
    };
    f.DownloadDravikRxClick();
    EXPECT_TRUE(pictured);
}

}  // namespace
