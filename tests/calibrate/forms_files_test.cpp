#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <fstream>
#include <sys/stat.h>

#include "calibrate/core/DravikRx.h"
#include "calibrate/forms/CalibFiles.h"
#include "calibrate/forms/ReportDocument.h"
#include "forms_rig.h"
#include "support/FifoSink.h"
#include "support/NotAFile.h"
#include "support/PrintDialogUser.h"

using namespace formstest;

namespace {

// A transmitter file written from its byte layout: image (440), identification (20), supplies (20).
QByteArray GoldenDtx(uint32_t serial) {
    QByteArray b(480, '\0');
    b[4] = char(serial & 0xFF);  // the image's own serial word
    b[5] = char(serial >> 8);
    PutU32(b, 8 + 4 * 2, 0x3FF);    // Tab_Mon[2]: gains complete
    PutF32(b, 148 + 4 * 2, 1.25f);  // GainCal at 440 Hz
    PutU32(b, 440, serial);         // Ident.SerialNumber
    PutU32(b, 444, 3);              // HardVersion
    PutU32(b, 448, 17);             // SoftVersion
    PutU32(b, 452, 0);              // LoopNumber
    const float supply[5] = {12.5f, 18.2f, 24.1f, 6.4f, -6.4f};
    for (int i = 0; i < 5; ++i) PutF32(b, 460 + 4 * i, supply[i]);
    return b;
}

// A receiver file: tag, type code, the serial number at the odd offset 5, zeros to 1,177 bytes.
QByteArray GoldenDrx(uint8_t type, uint32_t serial, uint32_t tag = 1) {
    QByteArray b(1177, '\0');
    PutU32(b, 0, tag);
    b[4] = char(type);
    PutU32(b, 5, serial);
    return b;
}

class FilesTest : public FormsTest {};

TEST_F(FilesTest, TransmitterFileOpensOfflineAndSavesBackUnchanged) {
    auto& f = Make({"/KW"});
    QString name = Path("unit 321.DTX");  // upper-case extension counts
    WriteFile(name, GoldenDtx(321));
    f.OpenCalibrationFile(name.toStdString(), true);

    EXPECT_EQ(f.windowTitle(), "DRAVIK Tx");
    EXPECT_FALSE(f.PageControlDravikTx->isHidden());
    EXPECT_FALSE(f.ToolBar2->isHidden());
    EXPECT_TRUE(f.ReportMemo->isHidden());
    EXPECT_EQ(f.PageControlDravikTx->currentIndex(), 1);
    EXPECT_EQ(f.RichEditEventsLog->toPlainText(), "File Opened : unit 321.DTX");
    EXPECT_EQ(f.Label("LabelSerialNumber")->text(), "00321");
    EXPECT_EQ(f.Label("LabelGain440")->text(), "1.2500");
    EXPECT_EQ(f.Label("LabelGainsOk")->text(), "Done");
    EXPECT_EQ(f.Label("LabelBat1")->text(), "12.5 V");
    EXPECT_FALSE(f.RichEditReportTx->toPlainText().isEmpty());
    EXPECT_FALSE(f.TabHighlighted("TabSheetGains"));
    EXPECT_TRUE(f.TabHighlighted("TabSheetCurrent"));
    // Offline: nothing can talk to a transmitter, but the image can be uploaded.
    for (const char* c : {"BtnCalibrateAllGains", "BtnCalibrate110Capa0", "BtnCalibrateCurrent440Hz", "BtnCalibrateVin",
                          "MaskEditShunt", "SpeedButtonEditSerialNumber", "BtnStartAutoEm"})
        EXPECT_FALSE(f.Control(c)->isEnabled()) << c;
    EXPECT_TRUE(f.UploadDravikTx->isEnabled());
    EXPECT_EQ(f.LastFileName, name);
    EXPECT_EQ(f.StatusText(1), name);

    f.EnregistrerSousClick();
    f.EnregistrerSousClick();  // the same second: replaces the first
    ASSERT_EQ(CalibrationFiles(), QStringList{"DravikTx 00321 2026-07-01 09.00.00.dtx"});
    EXPECT_EQ(f.StatusText(1), "Saved : DravikTx 00321 2026-07-01 09.00.00.dtx");
    EXPECT_EQ(f.LastFileName, "DravikTx 00321 2026-07-01 09.00.00.dtx");
    EXPECT_EQ(ReadFile(Path("Calibration/") + f.LastFileName), GoldenDtx(321));
}

TEST_F(FilesTest, ReceiverFilesByTypeCode) {
    auto& f = Make();
    f.ReportMemo->setPlainText("before");

    WriteFile(Path("bare.drx"), GoldenDrx(1, 0, 0x80000001));
    f.OpenCalibrationFile(Path("bare.drx").toStdString(), true);
    EXPECT_EQ(f.windowTitle(), "Corvex (Rx)");
    EXPECT_EQ(f.ReportMemo->toPlainText(), "before");  // a bare record writes no report
    EXPECT_FALSE(f.UploadDravikTx->isEnabled());
    f.EnregistrerSousClick();
    ASSERT_EQ(CalibrationFiles(), QStringList{"DravikRx 00000 2026-07-01 09.00.00.drx"});
    EXPECT_EQ(ReadFile(Path("Calibration/DravikRx 00000 2026-07-01 09.00.00.drx")), GoldenDrx(1, 0, 0x80000001));
    // A bare record holds no tables: the upload refuses it instead of reading past it.
    f.UploadDravikRxClick();
    ASSERT_EQ(prompts.host.messages.size(), 1);
    EXPECT_EQ(prompts.host.messages[0].Text, "This receiver file holds no calibration tables to upload");

    prompts.host.virtualClock.Advance(2000);
    WriteFile(Path("rx.drx"), GoldenDrx(2, 4567));
    f.OpenCalibrationFile(Path("rx.drx").toStdString(), true);
    EXPECT_EQ(f.windowTitle(), "DRAVIK 10 (Rx)");
    EXPECT_NE(f.ReportMemo->toPlainText(), "before");
    EXPECT_EQ(f.StatusText(1), Path("rx.drx"));
    f.EnregistrerSousClick();
    EXPECT_EQ(ReadFile(Path("Calibration/DravikRx 04567 2026-07-01 09.00.02.drx")), GoldenDrx(2, 4567));

    WriteFile(Path("four.drx"), GoldenDrx(3, 9));
    f.OpenCalibrationFile(Path("four.drx").toStdString(), true);
    EXPECT_EQ(f.windowTitle(), "DRAVIK 4 (Rx)");

    // A type code no receiver has is refused with a word, and the shown record stays.
    WriteFile(Path("odd.drx"), GoldenDrx(5, 9));
    const calib::TCorvex* shown = f.RxRecord.get();
    prompts.host.messages.clear();
    f.OpenCalibrationFile(Path("odd.drx").toStdString(), true);
    ASSERT_EQ(prompts.host.messages.size(), 1u);
    EXPECT_EQ(prompts.host.messages[0].Text, "Cannot open \"" + Path("odd.drx").toStdString() +
                                                 "\": its type code is 5, where a receiver "
                                                 "calibration file has 1 (Corvex), 2 (DRAVIK 10) or 3 (DRAVIK 4).");
    EXPECT_EQ(f.RxRecord.get(), shown);
    EXPECT_EQ(f.windowTitle(), "DRAVIK 4 (Rx)");
}

// Every file an opening cannot take is refused with one message that names it and what is wrong, and
// the window keeps what it showed: the record, its pages or report, the title and the status.
TEST_F(FilesTest, RefusedFilesSayWhyAndChangeNothing) {
    auto& f = Make({"/KW"});
    WriteFile(Path("shown.dtx"), GoldenDtx(321));
    f.OpenCalibrationFile(Path("shown.dtx").toStdString(), true);
    ASSERT_TRUE(f.TxRecord);
    WriteFile(Path("long.dtx"), GoldenDtx(1) + QByteArray(1, 'x'));
    WriteFile(Path("short.dtx"), GoldenDtx(1).left(100));
    WriteFile(Path("empty.drx"), QByteArray());
    WriteFile(Path("long.drx"), GoldenDrx(2, 1) + QByteArray(1, '\0'));
    WriteFile(Path("short.drx"), GoldenDrx(2, 1).left(1176));
    WriteFile(Path("zero.drx"), GoldenDrx(0, 1));
    WriteFile(Path("ff.drx"), GoldenDrx(255, 1));
    QDir().mkpath(Path("folder.dtx"));
    QDir().mkpath(Path("folder.drx"));
    ASSERT_EQ(::mkfifo(Path("pipe.drx").toLocal8Bit().constData(), 0600), 0);  // nobody writes into it
    ASSERT_TRUE(QFile::link("/dev/null", Path("device.dtx")));
    ASSERT_TRUE(QFile::link(Path("gone.dtx"), Path("dangling.dtx")));
    struct Case {
        const char* name;
        std::string why;
    } cases[] = {
        {"missing.drx", "it does not exist"},
        {"dangling.dtx", "it is a link to \"" + Path("gone.dtx").toStdString() + "\", which does not exist"},
        {"folder.dtx", "it is a folder, not a file"},
        {"folder.drx", "it is a folder, not a file"},
        {"pipe.drx", "it is a FIFO (named pipe), not a file"},
        {"device.dtx", "it is a device, not a file"},
        {"short.dtx", "it holds 100 bytes, where a transmitter calibration file (.dtx) holds exactly 480"},
        {"long.dtx", "it holds 481 bytes, where a transmitter calibration file (.dtx) holds exactly 480"},
        {"empty.drx", "it is empty, where a receiver calibration file (.drx) holds exactly 1177"},
        {"short.drx", "it holds 1176 bytes, where a receiver calibration file (.drx) holds exactly 1177"},
        {"long.drx", "it holds 1178 bytes, where a receiver calibration file (.drx) holds exactly 1177"},
        {"zero.drx",
         "its type code is 0, where a receiver calibration file has 1 (Corvex), 2 (DRAVIK 10) or 3 "
         "(DRAVIK 4)"},
        {"ff.drx",
         "its type code is 255, where a receiver calibration file has 1 (Corvex), 2 (DRAVIK 10) or 3 "
         "(DRAVIK 4)"},
    };
    const calib::TDravikTx* record = f.TxRecord.get();
    const QString status = f.StatusText(1), report = f.RichEditReportTx->toPlainText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.host.messages.clear();
        prompts.openAnswers.push_back(Path(c.name));
        f.Ouvrir1Click();
        ASSERT_EQ(prompts.host.messages.size(), 1u);
        EXPECT_EQ(prompts.host.messages[0].Text, "Cannot open \"" + Path(c.name).toStdString() + "\": " + c.why + ".");
        EXPECT_EQ(prompts.host.messages[0].Icon, MsgIcon::Error);
        EXPECT_EQ(f.TxRecord.get(), record);
        EXPECT_EQ(f.RxRecord, nullptr);
        EXPECT_EQ(f.windowTitle(), "DRAVIK Tx");
        EXPECT_FALSE(f.PageControlDravikTx->isHidden());
        EXPECT_TRUE(f.ReportMemo->isHidden());
        EXPECT_EQ(f.StatusText(1), status);
        EXPECT_EQ(f.RichEditReportTx->toPlainText(), report);
        EXPECT_EQ(f.LastFileName, Path("shown.dtx"));
    }
}

TEST_F(FilesTest, OpenDialogAndFilesThatOpenNothing) {
    auto& f = Make();
    WriteFile(Path("x.cal"), QByteArray(480, '\0'));
    prompts.openAnswers = {"", Path("x.cal"), Path("missing.dtx")};
    f.Ouvrir1Click();  // cancelled
    ASSERT_EQ(prompts.openAsked.size(), 1);
    EXPECT_EQ(prompts.openAsked[0].folder, Path("Calibration/"));
    EXPECT_TRUE(QDir(Path("Calibration")).exists());
    EXPECT_EQ(prompts.openAsked[0].filter,
              "Dravik Tx calibration (*.dtx)|*.dtx|Dravik Rx calibration (*.drx)|*.drx|All (*.*)|*.*");
    EXPECT_EQ(prompts.openAsked[0].filterIndex, 1);
    EXPECT_EQ(prompts.openAsked[0].defaultExt, "drx");
    f.Ouvrir1Click();  // another extension, under "All (*.*)": said
    ASSERT_EQ(prompts.host.messages.size(), 1u);
    EXPECT_EQ(prompts.host.messages[0].Text,
              "Cannot open \"" + Path("x.cal").toStdString() +
                  "\": it is neither a transmitter calibration file (.dtx) nor a receiver calibration "
                  "file (.drx).");
    EXPECT_EQ(prompts.host.messages[0].Icon, MsgIcon::Error);
    f.Ouvrir1Click();  // a calibration file that is not there: said
    ASSERT_EQ(prompts.host.messages.size(), 2u);
    EXPECT_EQ(prompts.host.messages[1].Text,
              "Cannot open \"" + Path("missing.dtx").toStdString() + "\": it does not exist.");
    EXPECT_EQ(f.windowTitle(), "Calibration monitor");
    EXPECT_TRUE(f.PageControlDravikTx->isHidden());
    // "Save..." with nothing loaded writes nothing.
    f.EnregistrerSousClick();
    EXPECT_TRUE(CalibrationFiles().isEmpty());
}

// An upload with no receiver record says so, and the transmitter pages shown stay.
TEST_F(FilesTest, ReceiverUploadWithNoRecordSaysSo) {
    auto& f = Make();
    WriteFile(Path("shown.dtx"), GoldenDtx(55));
    f.OpenCalibrationFile(Path("shown.dtx").toStdString(), true);
    ASSERT_FALSE(f.PageControlDravikTx->isHidden());
    int dialogs = 0;
    f.RxDialog = [&](QDialog&) { ++dialogs; };
    f.UploadDravikRxClick();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(prompts.host.messages.size(), 1u);
    EXPECT_EQ(prompts.host.messages[0].Text,
              "There is no receiver calibration to upload: open a receiver calibration file (.drx) or download one "
              "from the receiver first.");
    EXPECT_EQ(prompts.host.messages[0].Caption, "Upload");
    EXPECT_FALSE(f.PageControlDravikTx->isHidden());
    EXPECT_FALSE(f.ToolBar2->isHidden());
    EXPECT_TRUE(f.ReportMemo->isHidden());
}

TEST_F(FilesTest, FileGivenOnTheCommandLineOpensAtShow) {
    WriteFile(Path("start.dtx"), GoldenDtx(55));
    auto& f = Make({Path("start.dtx")});
    f.FormShow();
    EXPECT_EQ(f.windowTitle(), "DRAVIK Tx");
    EXPECT_EQ(f.Label("LabelSerialNumber")->text(), "00055");
}

// A name that is not UTF-8 (Latin-1 "été") still opens: the program takes it as the file system's bytes.
TEST_F(FilesTest, StartFileWhoseNameIsNotUtf8Opens) {
    const std::string folder = dir.path().toStdString() + "/";
    struct Case {
        std::string name;
        QByteArray image;
        const char* title;
    };
    for (const Case& c : {Case{"\xE9t\xE9.dtx", GoldenDtx(55), "DRAVIK Tx"},
                          Case{"\xE9t\xE9.drx", GoldenDrx(2, 4567), "DRAVIK 10 (Rx)"}}) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(folder + c.name, std::ios::binary);
            out.write(c.image.constData(), c.image.size());
        }
        auto& f = Make();
        f.StartFile = folder + c.name;
        f.FormShow();
        EXPECT_EQ(f.windowTitle(), c.title);
    }
}

void FillReport(QTextEdit& box) {
    box.clear();
    QTextCursor c(box.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(255, 0, 0));
    c.insertText("Failure {1} \\ caf\u00e9", bold);
    c.insertBlock();
    QTextCharFormat plain;
    plain.setForeground(QColor(0, 0, 0));
    c.insertText("second line", plain);
}

TEST_F(FilesTest, ReportSavedAsRichTextWhenTheNameSaysRtf) {
    auto& f = Make();
    FillReport(*f.ReportMemo);
    prompts.saveAnswers = {Path("report rtf.txt"), Path("report.txt"), ""};
    f.SaveBtnClick();
    f.SaveBtnClick();
    f.SaveBtnClick();  // cancelled
    ASSERT_EQ(prompts.saveAsked.size(), 3);
    EXPECT_EQ(prompts.saveAsked[0].filter,
              "Fichier RTF (*.RTF)|*.RTF|Fichier texte (*.TXT)|*.TXT|Tous les fichiers (*.*)|*.*");
    EXPECT_EQ(prompts.saveAsked[0].defaultExt, "TXT");
    EXPECT_EQ(prompts.saveAsked[0].folder, QDir::currentPath());

    QByteArray rtf = ReadFile(Path("report rtf.txt"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    EXPECT_TRUE(rtf.contains("\\b Failure \\{1\\} \\\\ caf\\'e9}"));
    EXPECT_TRUE(rtf.contains("\\par"));
    EXPECT_TRUE(rtf.contains(" second line}"));
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(ReadFile(Path("report.txt")), QByteArray("Failure {1} \\ caf\xe9\r\nsecond line\r\n"));
}

TEST_F(FilesTest, TransmitterReportSavedAsRichTextKeepsItsTabStopsFromTheFirstSection) {
    auto& f = Make({"/KW"});
    WriteFile(Path("unit.dtx"), GoldenDtx(321));
    f.OpenCalibrationFile(Path("unit.dtx").toStdString(), true);
    prompts.saveAnswers.push_back(Path("tx report.rtf"));
    f.SaveBtnClick();
    const std::string rtf = ReadFile(Path("tx report.rtf")).toStdString();
    // The identification lines have none; "HEADER" and every line after it have the three stops.
    const size_t start = rtf.find("\\pard\\f0 ");
    const size_t stops = rtf.find("\\pard\\tx400\\tx520\\tx600 ");
    const size_t header = rtf.find("HEADER}");
    ASSERT_NE(start, std::string::npos) << rtf.substr(0, 300);
    ASSERT_NE(stops, std::string::npos) << rtf.substr(0, 600);
    EXPECT_LT(start, stops);
    EXPECT_LT(stops, header);
    EXPECT_LT(rtf.rfind("s/n:"), stops);
    EXPECT_EQ(rtf.find("\\pard", stops + 1), std::string::npos);  // kept to the end
}

TEST_F(FilesTest, ResultsGoToTheUsersFolderWhenTheProgramsCannotBeWritten) {
    auto& f = Make({"/KW"});
    WriteFile(Path("program"), "a file: no folder can be made under it");
    f.ProgramFolder = Path("program");
    f.UserDataFolder = Path("user data");
    WriteFile(Path("unit.dtx"), GoldenDtx(321));
    f.OpenCalibrationFile(Path("unit.dtx").toStdString(), true);
    f.EnregistrerSousClick();
    f.EnregistrerSousClick();
    const QString folder = Path("user data/Calibration/");
    const QStringList saved = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(ReadFile(folder + saved[0]), GoldenDtx(321));
    EXPECT_EQ(f.StatusText(1), "Saved : " + saved[0]);
    int told = 0;
    for (const auto& m : prompts.host.messages) told += QString::fromStdString(m.Text).contains(folder);
    EXPECT_EQ(told, 1);  // said once
    prompts.openAnswers.push_back("");
    f.Ouvrir1Click();
    EXPECT_EQ(prompts.openAsked.back().folder, folder);

    // A program folder that can be written keeps its results beside it.
    f.ProgramFolder = dir.path();
    prompts.openAnswers.push_back("");
    f.Ouvrir1Click();
    EXPECT_EQ(prompts.openAsked.back().folder, Path("Calibration/"));
}

TEST_F(FilesTest, ReportOfTheShownBoxPrintsToPdf) {
    auto& f = Make();
    FillReport(*f.ReportMemo);
    prompts.printTo = Path("report.pdf");
    f.PrintBtnClick();
    QByteArray pdf = ReadFile(Path("report.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    prompts.printTo.clear();
    QFile::remove(Path("report.pdf"));
    f.PrintBtnClick();  // cancelled
    EXPECT_FALSE(QFile::exists(Path("report.pdf")));
    // The font goes to both report boxes.
    f.FontBtnClick();
    EXPECT_EQ(f.ReportMemo->currentFont().pointSize(), 15);
    EXPECT_EQ(f.RichEditReportTx->currentFont().pointSize(), 15);
}

// A PDF whose name holds no file (a FIFO, a link to one, a device, a folder) is refused after the
// dialog in the words of a save, as Zelmo refuses it, and nothing goes into it: so is a name that
// became a FIFO after the dialog looked at it. The FIFO is held open and drained, so that a print
// into it fails the test instead of hanging it. While another command runs, Print does nothing.
TEST_F(FilesTest, ReportPrintRefusesANameThatHoldsNoFile) {
    auto& f = Make();
    FillReport(*f.ReportMemo);
    const std::vector<NotAFile> cases = NotAFile::MakeIn(dir.path().toStdString());
    ASSERT_FALSE(cases.empty());
    FifoSink sink(cases[0].path);
    ASSERT_TRUE(sink.Open());
    for (const NotAFile& c : cases) {
        SCOPED_TRACE(c.path);
        prompts.printTo = QString::fromStdString(c.path);
        prompts.host.messages.clear();
        f.PrintBtnClick();
        ASSERT_EQ(prompts.host.messages.size(), 1u);
        EXPECT_EQ(prompts.host.messages[0].Text, c.Refusal());
        EXPECT_EQ(prompts.host.messages[0].Caption, "Print");
        EXPECT_FALSE(f.Busy());
    }
    EXPECT_EQ(sink.Bytes(), 0);
    // While another command runs, Print shows nothing.
    prompts.printTo = Path("report.pdf");
    const size_t dialogs = prompts.shownOver.size();
    {
        const BusyScope running(f);
        f.PrintBtnClick();
    }
    EXPECT_EQ(prompts.shownOver.size(), dialogs);
    EXPECT_FALSE(QFile::exists(Path("report.pdf")));
}

// Qt's own print dialog, as DravikCalibrate shows it: a FIFO typed as the PDF is refused in a save's
// words before Qt opens it, and the dialog stays open for another name, where the report goes.
TEST_F(FilesTest, QtsPrintDialogRefusesAFifoBeforeOpeningIt) {
    QtPrompts real;
    calib::TMainFrm f({}, &real, &help, &shell);
    f.ProgramFolder = dir.path();
    f.UsbDeviceCount = [] { return 0; };
    FillReport(*f.ReportMemo);
    const NotAFile fifo = NotAFile::MakeIn(dir.path().toStdString()).at(0);
    FifoSink sink(fifo.path);
    ASSERT_TRUE(sink.Open());
    bool busy = false;
    PrintDialogUser user({QString::fromStdString(fifo.path), Path("report.pdf")});
    QTimer::singleShot(0, [&] { busy = f.Busy(); });
    f.PrintBtnClick();
    ASSERT_EQ(user.rounds.size(), 2u);
    ASSERT_EQ(user.rounds[0].messages.size(), 1) << user.rounds[0].messages.join(" | ").toStdString();
    EXPECT_TRUE(PrintDialogUser::Says(user.rounds[0].messages[0], fifo.Refusal()))
        << user.rounds[0].messages[0].toStdString();
    EXPECT_TRUE(user.rounds[0].stayedOpen);
    EXPECT_TRUE(user.rounds[1].messages.isEmpty());
    EXPECT_FALSE(user.rounds[1].stayedOpen);
    EXPECT_TRUE(ReadFile(Path("report.pdf")).startsWith("%PDF"));
    EXPECT_EQ(sink.Bytes(), 0);
    // The main window's commands wait while the dialog is up.
    EXPECT_TRUE(busy);
    EXPECT_FALSE(f.Busy());
}

}  // namespace

TEST(ReceiverReportFile, RichTextKeepsTheTabStopsFromTheFirstSectionAndTheRuleIsEightBit) {
    EnsureApplication();
    calib::TDravikRx rx;
    rx.SystemType = 2;
    rx.BatPlus = 6.5f;
    QTextEdit memo;
    calib::ReportBox box;
    rx.Display(box);
    calib::ShowReport(memo, box.Lines);
    const std::string rtf = calib::DocumentToRtf(*memo.document());
    // As in the transmitter report: the identification lines have none, "POWER" and every line
    // after it have the three stops.
    const size_t start = rtf.find("\\pard\\f0 ");
    const size_t stops = rtf.find("\\pard\\tx400\\tx520\\tx600 ");
    ASSERT_NE(start, std::string::npos) << rtf.substr(0, 300);
    ASSERT_NE(stops, std::string::npos) << rtf.substr(0, 600);
    EXPECT_LT(start, stops);
    EXPECT_LT(stops, rtf.find("POWER}"));
    EXPECT_LT(rtf.rfind("s/n:"), stops);
    EXPECT_EQ(rtf.find("\\pard", stops + 1), std::string::npos);  // kept to the end
    EXPECT_NE(rtf.find("\\tab Bat pos:\\tab 6.5 V}"), std::string::npos);
    std::string dashes;
    for (int i = 0; i < 37; ++i) dashes += "\\'97";
    EXPECT_NE(rtf.find(dashes), std::string::npos);
    const std::string text = calib::DocumentToText(*memo.document());
    EXPECT_EQ(text.substr(0, 30), "Dravik 10\r\ns/n:\t00000\r\n" + std::string(7, '\x97'));
    EXPECT_NE(text.find(std::string(37, '\x97') + "\r\nPOWER\r\n"), std::string::npos);
    // A report box that never had tab stops writes none.
    QTextEdit plain;
    plain.setPlainText("x");
    EXPECT_NE(calib::DocumentToRtf(*plain.document()).find("\\pard\\f0 "), std::string::npos);
}

// Rich text is 7-bit: every byte of the code page from 0x80 up is written as an escape, never raw.
TEST(ReceiverReportFile, RichTextWritesEveryEightBitByteAsAnEscape) {
    EnsureApplication();
    QTextEdit memo;
    // Windows-1252 0x80 (euro), 0x97 (em dash), 0xA0 (no-break space), 0xE9, 0xFF; in the font name too.
    memo.document()->setDefaultFont(QFont(QString::fromUtf8("Caf\u00e9 Sans")));
    memo.setPlainText(QString::fromUtf8("\u20ac \u2014\u00a0\u00e9 \u00ff"));
    const std::string rtf = calib::DocumentToRtf(*memo.document());
    for (unsigned char c : rtf) ASSERT_LT(c, 0x80) << rtf;
    EXPECT_NE(rtf.find(" \\'80 \\'97\\'a0\\'e9 \\'ff}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Caf\\'e9 Sans;"), std::string::npos) << rtf.substr(0, 200);
}

// The results folder is the first one a file can be made in: a folder that exists but takes no file
// (even for an administrator, as the tests' root is) is passed over, as is a path under a regular file.
TEST(CalibrationFolder, TheWriteProbeDecides) {
    EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("a file");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString writable = dir.filePath("results/");
    EXPECT_EQ(calib::FirstWritableFolder({file + "/Calibration/", writable}), writable);
    EXPECT_TRUE(QDir(writable).exists());
    EXPECT_TRUE(QDir(writable).entryList(QDir::Files | QDir::Hidden).isEmpty());  // the probe leaves nothing
    if (!QFileInfo("/proc/self").isDir()) GTEST_SKIP() << "no /proc: no folder here that refuses an administrator";
    EXPECT_EQ(calib::FirstWritableFolder({"/proc/self/", writable}), writable);
    EXPECT_EQ(calib::FirstWritableFolder({"/proc/self/"}), QString());
}
