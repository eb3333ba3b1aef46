// The calibration program's main window with each of its transmitter pages, and its dialogs, as
// pictures in <build>/gallery, so that every window of both programs can be looked at together.
#include <QComboBox>
#include <QLayout>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "window_checks.h"
#include "calibrate/core/DravikRx.h"
#include "calibrate/forms/DravikRxFrm.h"
#include "calibrate/forms/SerialNumber.h"
#include "calibrate/forms_rig.h"

namespace {

class CalibratePictures : public formstest::FormsTest {
protected:
    void Take(QWidget& w, const QString& name) {
        if (!w.isVisible()) w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        EXPECT_FALSE(gallery::Shoot(&w, name).isEmpty()) << name.toStdString();
    }
};

}  // namespace

TEST_F(CalibratePictures, MainWindowAndItsPages) {
    for (bool superUser : {false, true}) {
        calib::TMainFrm& f = Make(superUser ? QStringList{"/KW"} : QStringList{});
        Take(f, superUser ? "calibrate_main_window_super_user" : "calibrate_main_window");
        // The transmitter pages, as a transmitter download shows them.
        f.PageControlDravikTx->setVisible(true);
        for (int i = 0; i < f.PageControlDravikTx->count(); ++i) {
            if (!f.PageControlDravikTx->isTabVisible(i)) continue;
            f.PageControlDravikTx->setCurrentIndex(i);
            QString tab = f.PageControlDravikTx->tabText(i).toLower().simplified().replace(' ', '_');
            tab.remove(QRegularExpression("[^a-z0-9_]"));
            Take(f, QString("calibrate_tx_page_%1_%2").arg(i).arg(tab));
        }
        frm.reset();
    }
}

TEST_F(CalibratePictures, Dialogs) {
    calib::TMainFrm& f = Make();
    Take(f, "calibrate_main_window_for_dialogs");
    calib::TDravikRx record(prompts.host);
    for (bool download : {true, false}) {
        // Drawn without being shown: showing it opens the receiver's port.
        calib::TDravikRxFrm d(&f, download, "", 0, 1, &record, prompts.host);
        if (d.layout()) d.layout()->activate();
        d.resize(d.sizeHint().expandedTo(d.minimumSize()));
        EXPECT_FALSE(
            gallery::Shoot(&d, download ? "calibrate_receiver_download" : "calibrate_receiver_upload").isEmpty());
    }
    calib::TSerialNumberFrm serial(&f, prompts);
    Take(serial, "calibrate_serial_number");
}

// The calibration program's prompts are Zelmo's: a message without a caption is titled with the
// program's name, and the report's save dialog lists its types once.
TEST_F(CalibratePictures, Prompts) {
    calib::TMainFrm& f = Make();
    calib::QtPrompts real(&f);
    const QString name = QApplication::applicationName();
    QApplication::setApplicationName("DravikCalibrate");
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "DravikCalibrate");
        EXPECT_FALSE(gallery::Shoot(w, "calibrate_prompt_error").isEmpty());
        w->close();
    });
    real.MessageBox("Upload successfull but Eeprom write failed", "", MsgButtons::Ok, MsgIcon::Error);
    QApplication::setApplicationName(name);

    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_TRUE(w);
        auto* types = w->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(types);
        EXPECT_EQ(types->itemText(0), "Fichier RTF (*.RTF)");
        EXPECT_FALSE(gallery::Shoot(w, "calibrate_save_report").isEmpty());
        w->close();
    });
    calib::Prompts::FileChoice choice;
    choice.folder = dir.path();
    choice.filter = "Fichier RTF (*.RTF)|*.RTF|Fichier texte (*.TXT)|*.TXT|Tous les fichiers (*.*)|*.*";
    choice.defaultExt = "TXT";
    EXPECT_FALSE(real.SaveFile(choice));
}
