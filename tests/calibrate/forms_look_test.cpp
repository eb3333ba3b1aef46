#include <QDeadlineTimer>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "calibrate/forms/DravikRxFrm.h"
#include "calibrate/forms/ElidedLabel.h"
#include "calibrate/forms/SerialNumber.h"
#include "forms_tx_rig.h"
#include "sim/MemoryLink.h"
#include "sim/SimRxCalibration.h"

using namespace formstest;

// What the calibration program's windows show: masked edits, captions, colours, placement.
namespace {

QColor TextColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

// Every page laid out as after a download in super-user mode.
class LookTest : public TxFormsTest {};

// Keys typed into an edit that has the focus, as a user types them.
void Type(QLineEdit* edit, const QString& keys) {
    edit->setFocus();
    QTest::keyClicks(edit, keys);
}

TEST_F(LookTest, SerialNumberDialogTakesWhatIsTypedIntoItsPlaceholders) {
    struct Case {
        const char* keys;
        bool accepted;
        int serial;
    } cases[] = {{"1234", true, 1234},    {"7", true, 7},      {"65535", true, 65535}, {"12a3", true, 123},
                 {"123456", true, 12345}, {"99999", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        ScriptedPrompts answers;
        calib::TSerialNumberFrm dialog(nullptr, answers);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.MaskEditSN->displayText(), "_____");
        Type(dialog.MaskEditSN, c.keys);
        dialog.SpeedButtonEditSerialNumber->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.keys;
        if (c.accepted)
            EXPECT_EQ(dialog.RequestedSerial, c.serial) << c.keys;
        else
            EXPECT_EQ(answers.host.messages.size(), 1u) << c.keys;
    }
}

TEST_F(LookTest, MaskedEditsOfThePagesTakeDigitsUpToTheirLength) {
    auto& f = Downloaded();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.PageControlDravikTx->setCurrentWidget(f.TabSheetTestMode);
    struct Case {
        QLineEdit* edit;
        const char* keys;
        const char* text;
    } cases[] = {{f.MaskEditMultiLVL, "2x559", "255"},
                 {f.MaskEditAutoLVL, "7", "7"},
                 {f.MaskEditAutoTime, "605", "60"},
                 {f.MaskEditShunt, "09995001", "099.9500"}};
    for (const auto& c : cases) {
        f.PageControlDravikTx->setCurrentWidget(c.edit->parentWidget()->parentWidget());
        c.edit->selectAll();
        Type(c.edit, c.keys);
        EXPECT_EQ(c.edit->text(), c.text) << c.edit->objectName().toStdString();
    }
    // The serial number of the status page: its edit opens with the number, typing replaces it.
    f.PageControlDravikTx->setCurrentWidget(f.TabSheetGeneralStatus);
    f.SpeedButtonEditSerialNumber->click();
    EXPECT_EQ(f.MaskEditSN->text(), "01234");
    f.MaskEditSN->selectAll();
    Type(f.MaskEditSN, "42");
    EXPECT_EQ(f.MaskEditSN->text(), "42");
    f.MaskEditSN->setText("99999");
    f.SpeedButtonEditSerialNumber->click();  // refused: it stays in its "Save" state
}

TEST_F(LookTest, TestModePageCarriesItsCaptionsAndLimits) {
    auto& f = Downloaded();
    EXPECT_EQ(f.BtnStartMultiEm->text(), "Start Multi Em");
    EXPECT_EQ(f.BtnStopMultiEm->text(), "Stop Multi Em");
    EXPECT_EQ(f.BtnStartAutoEm->text(), "Start Auto Em");
    EXPECT_EQ(f.BtnStopAutoEm->text(), "Stop Auto Em");
    // Each edit has a caption and its limits on the same row of its box.
    auto rowTexts = [&](QLineEdit* edit) {
        QStringList texts;
        for (auto* l : edit->parentWidget()->findChildren<QLabel*>())
            if (std::abs(l->geometry().center().y() - edit->geometry().center().y()) < edit->height() / 2)
                texts << l->text();
        return texts;
    };
    f.show();
    f.PageControlDravikTx->setCurrentWidget(f.TabSheetTestMode);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(rowTexts(f.MaskEditMultiLVL), QStringList({"Tx Level :", "1 <", "< 255"}));
    EXPECT_EQ(rowTexts(f.MaskEditAutoLVL), QStringList({"Tx Level :", "1 <", "< 255"}));
    EXPECT_EQ(rowTexts(f.MaskEditAutoTime), QStringList({"Dead Time :", "10s <", "< 60s"}));
}

TEST_F(LookTest, UncalibratedChannelsShowDisabledAndToolBarSuppliesTakeThePagesColours) {
    sim.Supply[0] = 11.2f;  // +12 V orange
    sim.Supply[1] = 16.0f;  // +18 V maroon
    auto& f = Downloaded();
    for (int i = 1; i <= 12; ++i) {
        const bool calibrated = i == 3 || i == 4 || i == 5 || i == 11 || i == 12;
        for (const char* part : {"Slope", "Offset"}) {
            QLabel* l = f.Label(QString("LabelChan%1%2").arg(i).arg(part));
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->isEnabled(), calibrated) << l->objectName().toStdString();
        }
    }
    const QColor orange(0xFF, 0x80, 0), maroon(0x80, 0, 0), green(0, 0x80, 0);
    for (auto [page, bar, colour] : {std::tuple{"LabelBat1", "LabelBat1bis", orange},
                                     {"LabelBat2", "LabelBat2bis", maroon},
                                     {"LabelBat3", "LabelBat3bis", green}}) {
        EXPECT_EQ(TextColour(f.Label(page)), colour) << page;
        EXPECT_EQ(TextColour(f.Label(bar)), colour) << bar;
        // As drawn, not only as set.
        QImage shot = f.Label(bar)->grab().toImage();
        bool drawn = false;
        for (int y = 0; y < shot.height() && !drawn; ++y)
            for (int x = 0; x < shot.width() && !drawn; ++x) drawn = shot.pixelColor(x, y) == colour;
        EXPECT_TRUE(drawn) << bar;
    }
}

TEST_F(LookTest, MainWindowOpensCentredOnTheScreen) {
    auto& f = Make();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QPoint off = f.frameGeometry().center() - f.screen()->availableGeometry().center();
    EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
}

// A status line wider than its panel is shortened in its middle, whole in its tool tip; a wider window
// shows it whole and the tool tip goes, a narrower one shortens it again. The name of a transmitter
// file opened is such a line too, fitted to the window of the moment and after it.
TEST_F(LookTest, ElidedStatusTextRefitsWhenTheWindowIsResized) {
    const QString line =
        "Waiting For Dravik TX to answer (switch it ON)... a status line far wider than its panel, "
        "which says more than the panel can hold at the window's smallest size, 120 s left";
    const QString name = Path(
        "DravikTx 00321 a transmitter image kept under a name much longer than the status "
        "panel of the smallest window can show.dtx");
    QByteArray image(480, '\0');
    PutU32(image, 440, 321);
    WriteFile(name, image);
    struct Case {
        const char* what;
        std::function<void(calib::TMainFrm&)> show;
        QString whole;
    } cases[] = {
        {"a status line", [&](calib::TMainFrm& f) { f.SetStatus(1, line); }, line},
        {"a transmitter file opened", [&](calib::TMainFrm& f) { f.OpenCalibrationFile(name.toStdString(), true); },
         name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& f = Make();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        const QSize smallest = f.size(), wide(2400, smallest.height());
        const calib::ElidedLabel* panel = f.StatusPanel1;
        const std::string whole = c.whole.toStdString();
        const auto shown = [&] { return panel->text().toStdString(); };
        // Resized, the window lays its status bar out again in posted events.
        const auto resized = [&](QSize size, bool fits) {
            f.resize(size);
            QDeadlineTimer deadline(10000);
            while ((shown() == whole) != fits && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        };
        const auto shortened = [&] {
            EXPECT_NE(shown(), whole);
            EXPECT_TRUE(panel->text().contains(QChar(0x2026))) << shown();
            EXPECT_EQ(panel->toolTip().toStdString(), whole);
        };
        c.show(f);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.StatusText(1).toStdString(), whole);
        shortened();

        resized(wide, true);
        EXPECT_EQ(shown(), whole);
        EXPECT_EQ(panel->toolTip().toStdString(), "");

        resized(smallest, false);
        shortened();

        // Shown while the window is wide, then the window made small again: it can be, and the
        // line shortens to it.
        resized(wide, true);
        c.show(f);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), whole);
        resized(smallest, false);
        EXPECT_EQ(f.size(), smallest);
        shortened();
        frm.reset();
    }
}

// The receiver side behind COM 1 for the dialog.
class RxLookTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        sim.FillTables(3);
        sim.CurrentRate = [this] { return link.Rate; };
        calib::SetSerialControlFactory([this]() -> std::unique_ptr<SerialControl> {
            if (dialog) {
                atOpen.visible = dialog->isVisible();
                atOpen.size = dialog->size();
                atOpen.laidOut = dialog->minimumSizeHint();
                atOpen.painted = paints;
            }
            return std::make_unique<MemorySerialControl>(link);
        });
    }
    SimRxCalibration sim;
    MemoryLink link{prompts.host.virtualClock, [this](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); }};
    QDialog* dialog = nullptr;
    int paints = 0;
    struct {
        bool visible = false;
        QSize size, laidOut;
        int painted = 0;
    } atOpen;
};

TEST_F(RxLookTest, ReceiverDialogIsDrawnLaidOutBeforeThePortOpens) {
    struct Counter : QObject {
        int& paints;
        explicit Counter(int& p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter(paints);
    auto& f = Make();
    f.RxDialog = [&](QDialog& d) {
        dialog = &d;
        d.installEventFilter(&counter);
        d.show();
        for (int i = 0; i < 100 && !calib::LinkPort; ++i) QTest::qWait(10);
        ASSERT_TRUE(calib::LinkPort);
        d.reject();
        dialog = nullptr;
    };
    f.DownloadDravikRxClick();
    EXPECT_TRUE(atOpen.visible);
    EXPECT_GT(atOpen.painted, 0);
    EXPECT_GE(atOpen.size.width(), std::max(337, atOpen.laidOut.width()));
    EXPECT_GE(atOpen.size.height(), atOpen.laidOut.height());
}

}  // namespace
