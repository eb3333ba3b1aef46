// The calibration program's prompts as pictures in the gallery folder, beside its windows and pages
// (calibrate_gallery_test.cpp).
#include <QComboBox>
#include <QTimer>

#include "window_checks.h"
#include "calibrate/forms_rig.h"

namespace {

class CalibratePictures : public formstest::FormsTest {};

}  // namespace

// The calibration program's prompts are Zelmo's: a message without a caption is titled with the
// program's title, and the report's save dialog lists its types once.
TEST_F(CalibratePictures, Prompts) {
    calib::TMainFrm& f = Make();
    calib::QtPrompts real(&f);
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle().toStdString(), "Dravik Calibration monitor");
        EXPECT_FALSE(gallery::Shoot(w, "calibrate_prompt_error").isEmpty());
        w->close();
    });
    real.MessageBox("Upload successfull but Eeprom write failed", "", MsgButtons::Ok, MsgIcon::Error);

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
