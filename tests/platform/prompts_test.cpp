// The one prompt layer of both programs: message boxes, file types and the busy cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Host.h"
#include "platform/Application.h"
#include "platform/Prompts.h"
#include "support/FifoSink.h"
#include "support/Modal.h"
#include "support/NotAFile.h"
#include "support/PrintDialogUser.h"
#include "support/QtApplication.h"
#include "support/ScratchFolder.h"

namespace {
// Message boxes need a GUI application; made before any test, so the other tests here find it.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureQtApplication("test_platform"); }
};
[[maybe_unused]] ::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

const char* const kReportTypes = "Fichier RTF (*.RTF)|*.RTF|Fichier texte (*.TXT)|*.TXT|Tous les fichiers (*.*)|*.*";
}  // namespace

TEST(Prompts, FileTypesShowTheirPatternsOnceAndAreFoundByIndex) {
    const std::pair<const char*, const char*> lists[] = {
        {"Dravik Tx calibration (*.dtx)|*.dtx|Dravik Rx calibration (*.drx)|*.drx|All (*.*)|*.*",
         "Dravik Tx calibration (*.dtx);;Dravik Rx calibration (*.drx);;All (*.*)"},
        // Only the trailing bracket is the pattern list: one inside the label stays.
        {"Data (raw) files (*.x)|*.x", "Data (raw) files (*.x)"},
        {"Zelmo  (*.zel,*.dvk)|*.zel;*.dvk", "Zelmo (*.zel *.dvk)"},
        {"", ""},
    };
    for (const auto& [filter, shown] : lists) EXPECT_EQ(QtFilterList(filter), shown) << filter;

    EXPECT_EQ(QtFilterAt(kReportTypes, 2), "Fichier texte (*.TXT)");
    EXPECT_EQ(QtFilterAt(kReportTypes, 0), "");
    EXPECT_EQ(QtFilterAt(kReportTypes, 4), "");
}

TEST(Prompts, DefaultExtensionFollowsTheType) {
    struct Case {
        const char* filter;
        int index;
        const char* ext;
    };
    const Case cases[] = {
        {kReportTypes, 1, "RTF"},
        {kReportTypes, 2, "TXT"},
        {kReportTypes, 3, "fallback"},  // "*.*" names no extension
        {kReportTypes, 0, "fallback"},
        {kReportTypes, 4, "fallback"},
        {"Zelmo  (*.zel,*.dvk)|*.zel;*.dvk", 1, "zel"},
        {"Any|*", 1, "fallback"},
        {"Backups|*.b?k", 1, "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultExtAt(c.filter, c.index, "fallback"), c.ext) << c.filter << " " << c.index;
}

TEST(Prompts, SaveTakesTheExtensionOfTheChosenType) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtPrompts prompts;
    Prompts::FileChoice choice;
    choice.folder = dir.path();
    choice.filter = kReportTypes;
    choice.defaultExt = "TXT";
    choice.filterIndex = 2;
    WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(types);
        ASSERT_EQ(types->currentIndex(), 1);
        QTest::keyClick(types, Qt::Key_Up);  // the user picks "Fichier RTF"
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("report");
        static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(prompts.SaveFile(choice));
    EXPECT_EQ(choice.fileName.toStdString(), (dir.path() + "/report.RTF").toStdString());
    EXPECT_EQ(choice.filterIndex, 1);
}

// The open dialog knows names only as text: a proposed file whose name is not UTF-8 shows U+FFFD,
// and accepted as shown it is the file proposed, byte for byte. A name typed over it is the dialog's.
TEST(Prompts, OpenAcceptsAProposalWhoseNameIsNotUtf8) {
    // Not a QTemporaryDir: it cannot remove a name that is not UTF-8, and would leave it behind.
    const ScratchFolder dir("prompts");
    const std::string folder = dir.Path().string();
    const std::string file = "caf\xE9 \xFF.zel";
    for (const std::string& name : {folder + "/" + file, folder + "/plain.zel"}) {
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    struct Case {
        const char* typed;  // over the proposal; nullptr leaves it
        std::string chosen;
    };
    const Case cases[] = {{nullptr, folder + "/" + file}, {"plain.zel", folder + "/plain.zel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "as proposed");
        QtPrompts prompts;
        QString shown;
        // A dialog that refuses the name says so in a box of its own: it is closed, then the dialog.
        QTimer refusal;
        refusal.setSingleShot(true);
        QObject::connect(&refusal, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
        });
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dialog);
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(edit);
            shown = edit->text();
            if (c.typed) edit->setText(c.typed);
            refusal.start(0);
            static_cast<QDialog*>(dialog)->accept();
            if (dialog->isVisible()) dialog->reject();
        });
        std::string name = file;
        ASSERT_TRUE(prompts.OpenFile(folder, "Zelmo  (*.zel,*.dvk)|*.zel;*.dvk", name));
        EXPECT_EQ(shown, QString::fromStdString(file));
        EXPECT_EQ(name, c.chosen);
    }
}

// Every message box closed without a button answers as its Escape button would.
TEST(Prompts, DismissedMessageBoxAnswersLikeEscape) {
    const std::pair<MsgButtons, int> cases[] = {
        {MsgButtons::Ok, IdOk},
        {MsgButtons::OkCancel, IdCancel},
        {MsgButtons::YesNo, IdNo},
        {MsgButtons::YesNoCancel, IdCancel},
        {MsgButtons::RetryCancel, IdCancel},
        {MsgButtons::AbortRetryIgnore, IdAbort},
    };
    QtPrompts prompts;
    for (const auto& [buttons, answer] : cases) {
        WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        EXPECT_EQ(prompts.MessageBox("Closed", "Caption", buttons, MsgIcon::Warning), answer) << int(buttons);
    }
}

TEST(Prompts, MessageBoxDefaultsAndTitle) {
    QtPrompts prompts;
    struct Seen {
        QString title, text;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    } seen;
    auto look = [&seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        // Enter presses the default button.
        if (box->defaultButton())
            box->defaultButton()->click();
        else
            box->reject();
    };

    // A warning whose safe answer is No defaults to it.
    WhenModal(look);
    EXPECT_EQ(prompts.MessageBox("Quit without saving ?", "Data not stored", MsgButtons::YesNo, MsgIcon::Warning),
              IdNo);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(seen.title, "Data not stored");
    EXPECT_TRUE(seen.text.startsWith("<b>Data not stored</b>")) << seen.text.toStdString();

    // A plain question keeps Yes first.
    WhenModal(look);
    prompts.MessageBox("Accept ?", "Accept new parameters ?", MsgButtons::YesNo, MsgIcon::None);
    EXPECT_NE(seen.defaultButton, QMessageBox::No);

    // No caption: the title bar names the program by its title, and no heading is shown.
    const QString name = QApplication::applicationName(), organisation = QApplication::organizationName(),
                  version = QApplication::applicationVersion();
    const std::string title = ProgramTitle();
    ApplyProgramIdentity({"DravikCalibrate", "Dravik Calibration monitor", "1.0.0.0", ""});
    WhenModal(look);
    prompts.MessageBox("Upload Failed", "", MsgButtons::Ok, MsgIcon::Error);
    QApplication::setApplicationName(name);
    QApplication::setOrganizationName(organisation);
    QApplication::setApplicationVersion(version);
    SetProgramTitle(title);
    EXPECT_EQ(seen.title, "Dravik Calibration monitor");
    EXPECT_EQ(seen.text, "Upload Failed");
}

// Enter on a warning presses the answer that changes nothing: No of "Quit without saving ?", Cancel
// of the question before unsaved readings are replaced.
TEST(Prompts, EnterOnAWarningPressesTheSafeAnswer) {
    struct Case {
        MsgButtons buttons;
        QMessageBox::StandardButton defaultButton;
        int answer;
    };
    const Case cases[] = {
        {MsgButtons::YesNo, QMessageBox::No, IdNo},
        {MsgButtons::YesNoCancel, QMessageBox::Cancel, IdCancel},
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        QMessageBox::StandardButton shown = QMessageBox::NoButton;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            if (box->defaultButton()) shown = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible()) box->reject();
        });
        EXPECT_EQ(
            prompts.MessageBox("The data shown have not been saved.", "Data not stored", c.buttons, MsgIcon::Warning),
            c.answer);
        EXPECT_EQ(shown, c.defaultButton);
    }
}

// Qt's print dialog opens the PDF's name when Print is pressed, to see that it can be written: a
// FIFO held it there for good, a device passed. The name is looked at first and refused in a
// save's words, and the dialog stays open for another name; a file is taken.
TEST(Prompts, PrintDialogRefusesANameThatHoldsNoFileBeforeQtOpensIt) {
    const ScratchFolder dir("prompts-print");
    std::vector<NotAFile> refused = NotAFile::MakeIn(dir.Path().string());
    ASSERT_FALSE(refused.empty());
    refused.push_back({"/dev/zero", NotAFile::kDevice});
    FifoSink sink(refused[0].path);
    ASSERT_TRUE(sink.Open());
    const std::string file = dir.File("page.pdf");
    QStringList names;
    for (const NotAFile& c : refused) names << QString::fromStdString(c.path);
    names << QString::fromStdString(file);

    QtPrompts prompts;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrintDialogUser user(names);
    EXPECT_TRUE(prompts.PrintSetup(printer));
    ASSERT_EQ(user.rounds.size(), refused.size() + 1);
    for (size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(refused[i].path);
        const PrintDialogUser::Round& r = user.rounds[i];
        ASSERT_EQ(r.messages.size(), 1) << r.messages.join(" | ").toStdString();
        EXPECT_TRUE(PrintDialogUser::Says(r.messages[0], refused[i].Refusal())) << r.messages[0].toStdString();
        EXPECT_TRUE(r.stayedOpen);
    }
    EXPECT_TRUE(user.rounds.back().messages.isEmpty());
    EXPECT_FALSE(user.rounds.back().stayedOpen);
    EXPECT_EQ(printer.outputFileName().toStdString(), file);
    EXPECT_EQ(sink.Bytes(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(refused[0].path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Prompts, BusyCursorNestsAndIgnoresAnExtraEnd) {
    QtPrompts prompts;
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    prompts.SetBusyCursor(true);
    prompts.SetBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    prompts.SetBusyCursor(false);
    EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the outer busy scope still runs";
    prompts.SetBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An end without a start must not take away a cursor somebody else set.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    prompts.SetBusyCursor(false);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
}
