#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QGroupBox>
#include <QMenu>

#include "app_support.h"
#include "app/report.h"
#include "app/viewgraph.h"
#include "chart/line/LineChart.h"
#include "base/FileKind.h"
#include "base/LittleEndian.h"
#include "platform/Settings.h"
#include "link/Dravik.h"
#include "sim/SimReceiver.h"

#include <atomic>
#include <filesystem>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// An instrument data file as the receiver writes it: packed header word (version in the top six
// bits, model code in the low three), record size, then records ended by -1.
std::vector<uint8_t> DvkImage(const std::vector<SimRecord>& records, uint32_t version = 1, int size = 360) {
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v) {
        uint8_t b[4];
        le::Put<uint32_t>(b, v);
        out.insert(out.end(), b, b + 4);
    };
    put(version << 26 | 0);
    put(static_cast<uint32_t>(size));
    for (const SimRecord& r : records) {
        put(static_cast<uint32_t>(r.Number));
        put(static_cast<uint32_t>(r.Time));
        out.insert(out.end(), r.Name, r.Name + 12);
        out.insert(out.end(), r.Data.begin(), r.Data.end());
        uint32_t sum = 0;
        for (uint8_t b : r.Data) sum += b;
        put(sum);
    }
    put(0xFFFFFFFFu);
    return out;
}

const std::string kReplaceQuestion =
    "The data shown have not been saved.\nReplace them without saving ?\n\n"
    "Yes: replace them.\nNo: save them first.\nCancel: keep them.";

int FileRecords(const std::string& path) {
    return static_cast<int>((ReadWholeFile(path).size() - kFileHeaderSize) / kMeasureSize);
}
}  // namespace

TEST_F(AppTest, OpenSurveyFileThroughTheDialog) {
    TMainFrm& f = Make();
    const std::string path = WriteSurvey("survey.zel", SmallSpec(2, 4, 2));
    host.AnswerFile(path);
    f.Ouvrir1Click();
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0].Filter, "Zelmo  (*.zel,*.dvk)|*.zel;*.dvk");
    EXPECT_EQ(host.fileDialogs[0].Folder, dir.path().toStdString());
    EXPECT_EQ(f.DataItems.Count(), 16);
    EXPECT_EQ(f.StatusPanel(1).toStdString(), path);
    EXPECT_EQ(f.LastFile, path);
    EXPECT_TRUE(f.DataSaved);
    EXPECT_TRUE(f.Add1->isEnabled());
    EXPECT_TRUE(f.Splitonname1->isEnabled());
    EXPECT_TRUE(f.Comments1->isEnabled());

    // "Open last file..." proposes it.
    host.AnswerFile(std::nullopt);
    f.OpenLastFileClick();
    EXPECT_EQ(host.fileDialogs[1].Folder, dir.path().toStdString());
    EXPECT_EQ(host.fileDialogs[1].Proposed, "survey.zel");
    EXPECT_EQ(f.DataItems.Count(), 16);
}

// Whatever cannot be opened is refused with one message that names the file and says what is
// wrong; the survey shown stays, unsaved as it was, and nothing asks about it or offers a save.
TEST_F(AppTest, RefusedFilesSayWhyAndKeepTheSurvey) {
    const std::string folder = Path("folder.zel");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    const std::string fifo = Path("pipe.dvk");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(Path("gone.zel").c_str(), Path("dangling.zel").c_str()), 0);
    ASSERT_EQ(::symlink("loop.zel", Path("loop.zel").c_str()), 0);
    WriteWholeFile(Path("notes.txt"), "abc", 3);
    WriteReadingsFile(Path("type9.zel"), GenerateReadings(SmallSpec()), 9);
    const auto survey = SurveyFileImage(SmallSpec());
    WriteWholeFile(Path("short.zel"), survey.data(), 4);
    WriteWholeFile(Path("cut.zel"), survey.data(), kFileHeaderSize - 1);
    auto records = SimReceiver::MakeRecords(3);
    for (SimRecord& r : records) SimReceiver::SetErased(r);
    const auto erased = DvkImage(records);
    WriteWholeFile(Path("erased.dvk"), erased.data(), erased.size());
    const auto headerOnly = DvkImage({});
    WriteWholeFile(Path("empty.dvk"), headerOnly.data(), headerOnly.size());
    const auto notDravik = DvkImage(SimReceiver::MakeRecords(2), 0);
    WriteWholeFile(Path("other.dvk"), notDravik.data(), notDravik.size());

    // A FIFO opened for reading would wait for a writer for good: one turns up, so that a program
    // that opened it fails this test instead of hanging it.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    struct Case {
        std::string file, why;
    };
    const Case cases[] = {
        {Path("missing.zel"), "it does not exist."},
        {Path("dangling.zel"), "it is a link to \"" + Path("gone.zel") + "\", which does not exist."},
        {Path("notes.txt/x.zel"), "Not a directory."},
        {Path("loop.zel"), "Too many levels of symbolic links."},
        {folder, "it is a folder, not a file."},
        {fifo, "it is a FIFO (named pipe), not a file."},
        {"/dev/null", "it is a device, not a file."},
        {Path("notes.txt"), "it is neither a survey file (.zel) nor an instrument data file (.dvk)."},
        {Path("type9.zel"),
         "it is not a survey file: its type code is 9, where 1 (Corvex), 2 (DRAVIK 10) or 3 (DRAVIK 4) is expected."},
        {Path("short.zel"), "it is too short to be a survey file (4 bytes, where the header alone takes 1029)."},
        {Path("cut.zel"), "it is too short to be a survey file (1028 bytes, where the header alone takes 1029)."},
        {Path("erased.dvk"), "it holds no usable reading (its records are erased, damaged or cut short)."},
        {Path("empty.dvk"), "it holds no usable reading (its records are erased, damaged or cut short)."},
    };
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec()));
    f.DataSaved = false;
    const TCorvex* before = f.SurveyData.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        host.messages.clear();
        Open(c.file);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Text, "Cannot open \"" + c.file + "\": " + c.why);
        EXPECT_EQ(host.messages[0].Icon, MsgIcon::Error);
        EXPECT_EQ(f.SurveyData.get(), before);
        EXPECT_EQ(f.DataItems.Count(), 3);
        EXPECT_FALSE(f.DataSaved);
        EXPECT_EQ(f.StatusPanel(1).toStdString(), Path("a.zel"));
        EXPECT_EQ(f.ModelLabel(), "DRAVIK 10");
        EXPECT_TRUE(f.TabMesureCLstView->isVisibleTo(&f));
    }
    // The reader's own words, with the file they are about.
    host.messages.clear();
    Open(Path("other.dvk"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, Path("other.dvk") + ":\nthis file is not a Dravik datafile.");
    EXPECT_EQ(f.SurveyData.get(), before);
    // "Add..." refuses what is not a file the same way, without waiting on a FIFO.
    for (const Case& c : {cases[5], cases[4]}) {
        host.messages.clear();
        host.AnswerFile(c.file);
        f.Add1Click();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Text, "Cannot add \"" + c.file + "\": " + c.why);
        EXPECT_EQ(f.DataItems.Count(), 3);
    }
    // Only the two dialogs of "Add...": no save was offered.
    EXPECT_EQ(host.fileDialogs.size(), 2u);
    done = true;
    writer.join();
}

// "Open last file..." proposes the last file in a dialog that knows names only as text: one whose
// name is not UTF-8 shows U+FFFD, and the proposal accepted as shown opens the file it names.
TEST_F(AppTest, OpenLastFileOpensANameThatIsNotUtf8) {
    const std::string folder = dir.path().toStdString();
    const auto survey = SurveyFileImage(SmallSpec());
    const auto field = DvkImage(SimReceiver::MakeRecords(4));
    struct Case {
        std::string file;
        const std::vector<uint8_t>& bytes;
        int rows;
    };
    const Case cases[] = {{"caf\xE9 \xFF.zel", survey, 3}, {"relev\xE9.dvk", field, 4}};
    for (const Case& c : cases) {
        const std::string name = folder + "/" + c.file;
        SCOPED_TRACE(name);
        WriteWholeFile(name, c.bytes.data(), c.bytes.size());
        {
            Settings settings;
            settings.WriteFileName("LastFile", name);
            ASSERT_TRUE(settings.Flush());
        }
        TMainFrm& f = Make();
        ASSERT_EQ(f.LastFile, name);
        host.AnswerFile(ScriptedPrompts::kAsProposed);
        if (c.rows == 4) host.AnswerFile(std::nullopt);  // the save offer after an import
        f.OpenLastFileClick();
        ASSERT_GE(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0].Kind, "open");
        EXPECT_EQ(host.fileDialogs[0].Folder, folder);
        EXPECT_EQ(host.fileDialogs[0].Proposed, QString::fromStdString(c.file).toStdString());  // with U+FFFD
        EXPECT_TRUE(host.messages.empty()) << host.Texts().front();
        EXPECT_EQ(f.DataItems.Count(), c.rows);
        EXPECT_EQ(f.LastFile, name);
        frm.reset();
        host.fileDialogs.clear();
    }
}

// "Open last file..." opens the last file or says why it cannot, naming it by its real path; never a
// file of the same name elsewhere. The dialog cannot enter a folder that is gone or whose name is not
// UTF-8: it starts in the current folder instead, where Enter would take the name proposed.
TEST_F(AppTest, OpenLastFileNeverOpensAnotherFile) {
    const std::string strange = dir.path().toStdString() + "/relev\xE9s \xFF";
    ASSERT_EQ(::mkdir(strange.c_str(), 0700), 0);
    WriteReadingsFile(strange + "/inside.zel", GenerateReadings(SmallSpec(1, 5, 1)), kSystemDravik10);
    // The decoys, under the same names in the current folder.
    WriteSurvey("inside.zel", SmallSpec(1, 4, 1));
    WriteSurvey("gone.zel", SmallSpec(1, 4, 1));
    struct Case {
        std::string last;
        int rows;  // 0: refused
        std::string why;
    };
    const Case cases[] = {
        {strange + "/inside.zel", 5, ""},
        {strange + "/gone.zel", 0, "it does not exist."},
        {Path("gone/inside.zel"), 0, "it does not exist."},
    };
    // What the real dialog answers to Enter when it could not enter the folder.
    host.onFileDialog = [&] { host.AnswerFile(Path(host.fileDialogs.back().Proposed)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        TMainFrm& f = Make();
        f.LastFile = c.last;
        host.messages.clear();
        f.OpenLastFileClick();
        EXPECT_TRUE(host.fileDialogs.empty());
        if (c.rows > 0) {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(f.DataItems.Count(), c.rows);
            EXPECT_EQ(f.StatusPanel(1), QString::fromStdString(c.last));
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].Text, "Cannot open \"" + c.last + "\": " + c.why);
            EXPECT_EQ(f.SurveyData, nullptr);
        }
        EXPECT_EQ(f.LastFile, c.last);
        frm.reset();
        host.fileDialogs.clear();
    }
    host.onFileDialog = nullptr;
}

// The type code after the file tag names the model: 1, 2 and 3 open, with the model in the tool
// bar and the store of its kind; any other code is refused and the survey shown stays.
TEST_F(AppTest, OpenTakesTheThreeSurveyTypeCodes) {
    struct Case {
        int type;
        const char* model;  // nullptr: refused
        bool instrumentStore;
    };
    const Case cases[] = {{1, "Corvex", false}, {2, "DRAVIK 10", true}, {3, "DRAVIK 4", true},
                          {0, nullptr, false},  {4, nullptr, false},    {9, nullptr, false}};
    TMainFrm& f = Make();
    const std::string shown = WriteSurvey("shown.zel", SmallSpec(1, 2, 1));
    const auto readings = GenerateReadings(SmallSpec());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Open(shown);
        host.messages.clear();
        const std::string file =
            WriteReadingsFile(Path("type" + std::to_string(c.type) + ".zel"), readings, static_cast<uint8_t>(c.type));
        Open(file);
        if (c.model) {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(f.ModelLabel(), c.model);
            ASSERT_NE(f.SurveyData, nullptr);
            EXPECT_EQ(f.SurveyData->SystemType, c.type);
            EXPECT_EQ(dynamic_cast<TDravik*>(f.SurveyData.get()) != nullptr, c.instrumentStore);
            EXPECT_EQ(f.DataItems.Count(), 3);
            EXPECT_EQ(f.LastFile, file);
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].Text,
                      "Cannot open \"" + file + "\": it is not a survey file: its type code is " +
                          std::to_string(c.type) + ", where 1 (Corvex), 2 (DRAVIK 10) or 3 (DRAVIK 4) is expected.");
            EXPECT_EQ(f.ModelLabel(), "DRAVIK 10");
            EXPECT_EQ(f.DataItems.Count(), 2);
            EXPECT_EQ(f.LastFile, shown);
        }
    }
}

TEST_F(AppTest, StartFileIsOpenedAtFirstShowWithoutDialog) {
    TMainFrm& f = Make();
    f.SetStartFile(WriteSurvey("start.zel", SmallSpec()));
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.DataItems.Count(), 3);
    EXPECT_TRUE(host.fileDialogs.empty());
    EXPECT_TRUE(f.DataSaved);
}

// A name relative to the folder the program started in is remembered, and shown, by its whole path:
// "Open last file..." finds it from any folder.
TEST_F(AppTest, StartFileByARelativeNameIsRememberedByItsWholePath) {
    WriteSurvey("start.zel", SmallSpec());
    for (const char* relative : {"start.zel", "./start.zel"}) {
        SCOPED_TRACE(relative);
        TMainFrm& f = Make();
        f.SetStartFile(relative);
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.DataItems.Count(), 3);
        EXPECT_EQ(f.LastFile, Path("start.zel"));
        EXPECT_EQ(f.StatusPanel(1).toStdString(), Path("start.zel"));
        frm.reset();
    }
}

// A name given through ".." is kept with its folder as the system finds it, the file's own name as
// chosen: a ".." after a link leads back from the link's target, and once a folder named on the way
// is gone, "Open last file..." still opens the file that was opened, after a restart too.
TEST_F(AppTest, ANameThroughDotDotIsKeptWithItsFolderResolved) {
    WriteSurvey("up.zel", SmallSpec(1, 3, 1));  // also the decoy of a ".." read as text
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/deep/inner"));
    WriteSurvey("deep/up.zel", SmallSpec(1, 5, 1));
    ASSERT_EQ(::symlink("deep/up.zel", Path("linked.zel").c_str()), 0);
    struct Case {
        const char* from;  // the current folder, below the test's
        std::string name;
        std::string kept;
        int rows;
        const char* gone;  // what is removed before the last file is opened again
    };
    const Case cases[] = {
        {"sub2", "../up.zel", Path("up.zel"), 3, "sub2"},
        {"", Path("link/../up.zel"), Path("deep/up.zel"), 5, "link"},
        {"sub2", "../linked.zel", Path("linked.zel"), 5, "sub2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/sub2"));
        if (!QFileInfo(QString::fromStdString(Path("link"))).isSymLink()) {
            ASSERT_EQ(::symlink("deep/inner", Path("link").c_str()), 0);
        }
        TMainFrm& f = Make();
        ASSERT_TRUE(QDir::setCurrent(dir.path() + "/" + c.from));
        Open(c.name);
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        EXPECT_EQ(f.DataItems.Count(), c.rows);
        EXPECT_EQ(f.LastFile, c.kept);
        EXPECT_EQ(f.StatusPanel(1).toStdString(), c.kept);
        std::filesystem::remove_all(Path(c.gone));
        EXPECT_TRUE(f.close());
        frm.reset();

        TMainFrm& again = Make();
        EXPECT_EQ(again.LastFile, c.kept);
        host.AnswerFile(ScriptedPrompts::kAsProposed);
        again.OpenLastFileClick();
        EXPECT_TRUE(host.messages.empty()) << host.Texts().front();
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0].Folder, FolderOf(c.kept));
        EXPECT_EQ(again.DataItems.Count(), c.rows);
        EXPECT_EQ(again.LastFile, c.kept);
        frm.reset();
        host.fileDialogs.clear();
    }
}

// A name from the command line is the file system's bytes, whether or not they are UTF-8.
TEST_F(AppTest, StartFileWhoseNameIsNotUtf8IsOpened) {
    const std::string folder = dir.path().toStdString() + "/";
    const std::string names[] = {folder + "caf\xE9.zel", folder + "relev\xE9\xFF.dvk"};
    const auto survey = SurveyFileImage(SmallSpec());
    WriteWholeFile(names[0], survey.data(), survey.size());
    const auto image = DvkImage(SimReceiver::MakeRecords(4));
    WriteWholeFile(names[1], image.data(), image.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TMainFrm& f = Make();
        if (name == names[1]) host.AnswerFile(std::nullopt);  // the save offer after an import
        f.SetStartFile(name);
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.DataItems.Count(), name == names[0] ? 3 : 4);
        EXPECT_EQ(f.LastFile, name);
        frm.reset();
    }
}

TEST_F(AppTest, InstrumentFileIsListedThenOfferedForSaving) {
    TMainFrm& f = Make();
    const auto image = DvkImage(SimReceiver::MakeRecords(5));
    WriteWholeFile(Path("field.dvk"), image.data(), image.size());
    host.AnswerFile(std::nullopt);  // the save offer, cancelled
    Open(Path("field.dvk"));
    EXPECT_EQ(f.DataItems.Count(), 5);
    EXPECT_FALSE(f.DataSaved);
    EXPECT_FALSE(f.DownloadGB->isVisibleTo(&f));
    EXPECT_EQ(host.fileDialogs.back().Kind, "save");
    EXPECT_EQ(f.LastFile, Path("field.dvk"));

    host.AnswerFile(Path("saved.zel"));
    f.SaveAfterLoad(0);
    EXPECT_TRUE(f.DataSaved);
    EXPECT_EQ(FileRecords(Path("saved.zel")), 5);
    EXPECT_EQ(f.StatusPanel(1).toStdString(), Path("saved.zel"));
    EXPECT_EQ(f.LastFile, Path("saved.zel"));
}

// The status bar and the profile title name the file the survey was last read from or saved to:
// not a file added to it, not one opened before an import, not one a cancelled or failed save
// would have written.
TEST_F(AppTest, StatusAndProfileTitleNameTheSurveysFile) {
    TMainFrm& f = Make();
    QString title;
    f.execProfile = [&](TViewGraphFrm& w) { title = w.Chart1->Title; };
    const auto expectNamed = [&](const std::string& name) {
        EXPECT_EQ(f.StatusPanel(1).toStdString(), name);
        EXPECT_EQ(f.LastFile, name);
        title.clear();
        f.InPhaseProfileClick(0);
        EXPECT_EQ(title.toStdString(), name);
    };
    Open(WriteSurvey("a.zel", SmallSpec()));
    host.AnswerFile(WriteSurvey("other.zel", SmallSpec(1, 2, 1)));
    f.Add1Click();
    ASSERT_EQ(f.DataItems.Count(), 5);
    expectNamed(Path("a.zel"));

    host.AnswerFile(Path("both.zel"));
    f.EnregistrerSousClick();
    ASSERT_EQ(FileRecords(Path("both.zel")), 5);
    expectNamed(Path("both.zel"));
    host.AnswerFile(std::nullopt);
    f.EnregistrerSousClick();
    expectNamed(Path("both.zel"));
    host.AnswerFile(Path("missing/x.zel"));
    f.EnregistrerSousClick();
    ASSERT_EQ(host.messages.size(), 1u);  // "Cannot create file ..."
    expectNamed(Path("both.zel"));

    const auto image = DvkImage(SimReceiver::MakeRecords(4));
    WriteWholeFile(Path("field.dvk"), image.data(), image.size());
    host.AnswerFile(std::nullopt);  // the save offer, cancelled
    Open(Path("field.dvk"));
    ASSERT_EQ(f.DataItems.Count(), 4);
    expectNamed(Path("field.dvk"));
    host.AnswerFile(Path("field.zel"));
    f.EnregistrerSousClick();
    expectNamed(Path("field.zel"));
}

// Every command that replaces the survey asks first while it has unsaved readings, in words that fit
// a replacement: Yes replaces; No runs "Save as..." and replaces once the readings are saved, nothing
// when the save is cancelled or fails; Cancel replaces nothing.
TEST_F(AppTest, ReplacingUnsavedDataAsksFirst) {
    const auto image = DvkImage(SimReceiver::MakeRecords(5));
    WriteWholeFile(Path("field.dvk"), image.data(), image.size());
    const std::string other = WriteSurvey("other.zel", SmallSpec(1, 2, 1));
    struct Case {
        const char* name;
        std::string file;  // the answer of the open dialog
        bool last;         // "Open last file..." rather than "Open..."
        int rowsAfterYes;
        bool saveOfferAfterYes;
    };
    const Case cases[] = {
        {"Open...", other, false, 2, false},
        {"Open last file...", other, true, 2, false},
        {"instrument file", Path("field.dvk"), false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainFrm& f = Make();
        Open(WriteSurvey("a.zel", SmallSpec()));
        f.DataSaved = false;
        const TCorvex* before = f.SurveyData.get();
        host.messages.clear();
        auto run = [&] { c.last ? f.OpenLastFileClick() : f.Ouvrir1Click(); };

        // Cancel keeps the survey and saves nothing.
        host.AnswerFile(c.file);
        host.Answer(IdCancel);
        run();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Text, kReplaceQuestion);
        EXPECT_EQ(host.messages[0].Caption, "Data not stored");
        EXPECT_EQ(host.messages[0].Buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(host.messages[0].Icon, MsgIcon::Warning);
        EXPECT_EQ(host.fileDialogs.back().Kind, "open");
        EXPECT_EQ(f.SurveyData.get(), before);
        EXPECT_FALSE(f.DataSaved);

        host.messages.clear();
        host.AnswerFile(c.file);
        host.Answer(IdNo);
        host.AnswerFile(std::nullopt);  // the "Save as..." that No runs
        run();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Text, kReplaceQuestion);
        EXPECT_EQ(host.fileDialogs.back().Kind, "save");
        EXPECT_EQ(f.SurveyData.get(), before);
        EXPECT_EQ(f.DataItems.Count(), 3);
        EXPECT_FALSE(f.DataSaved);
        // "Save as..." shows the last file opened: still the survey that stayed.
        EXPECT_EQ(f.LastFile, Path("a.zel"));
        EXPECT_EQ(f.StatusPanel(1).toStdString(), Path("a.zel"));

        // A save that fails replaces nothing either.
        host.messages.clear();
        host.AnswerFile(c.file);
        host.Answer(IdNo);
        host.AnswerFile(Path("missing/saved.zel"));
        run();
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1].Caption, "Save as");  // "Cannot create file ..."
        EXPECT_EQ(f.SurveyData.get(), before);
        EXPECT_FALSE(f.DataSaved);

        // Saved, the readings are replaced.
        host.messages.clear();
        host.AnswerFile(c.file);
        host.Answer(IdNo);
        host.AnswerFile(Path("saved.zel"));
        if (c.saveOfferAfterYes) host.AnswerFile(std::nullopt);
        run();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(FileRecords(Path("saved.zel")), 3);
        EXPECT_EQ(f.DataItems.Count(), c.rowsAfterYes);
        QFile::remove(QString::fromStdString(Path("saved.zel")));

        f.DataSaved = true;  // the import's readings, offered for saving and not saved
        Open(Path("a.zel"));
        f.DataSaved = false;
        host.messages.clear();
        host.AnswerFile(c.file);
        host.Answer(IdYes);
        if (c.saveOfferAfterYes) host.AnswerFile(std::nullopt);
        run();
        EXPECT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(f.DataItems.Count(), c.rowsAfterYes);

        // With nothing unsaved, or no reading to lose, nothing is asked.
        for (bool emptied : {false, true}) {
            f.DataSaved = emptied ? false : true;
            if (emptied) {
                for (int i = 0; i < f.DataItems.Count(); ++i) f.DataItems.SetKept(i, false);
                host.Answer(IdYes);  // "Are you sure ?"
                f.DeleteUnselectedDataClick();
                ASSERT_EQ(f.SurveyData->Count(), 0);
            }
            host.messages.clear();
            host.AnswerFile(c.file);
            if (c.saveOfferAfterYes) host.AnswerFile(std::nullopt);
            run();
            for (const auto& m : host.messages) EXPECT_NE(m.Text, kReplaceQuestion);
            EXPECT_EQ(f.DataItems.Count(), c.rowsAfterYes);
        }
        frm.reset();
        host.fileDialogs.clear();
    }
}

// "No: save them first." may write the very file the command is opening: the window then lists
// what that file holds after the save, as saved, under its name; never the readings it held before.
TEST_F(AppTest, SavingFirstOntoTheFileBeingOpenedListsWhatTheFileNowHolds) {
    const auto field = DvkImage(SimReceiver::MakeRecords(5));
    struct Case {
        const char* name;
        std::string open;        // the answer of the open dialog
        std::string saveAs;      // the answer of the save dialog
        bool confirmReplace;     // the name had no ".zel" and the ".zel" exists: "replace it ?"
        std::string holder;      // the file that holds the bytes written
        const char* readerText;  // the reader's refusal of what the file holds now, if any
    };
    const Case cases[] = {
        {"another survey", Path("b.zel"), Path("b"), true, Path("b.zel"), nullptr},
        {"the survey shown", ScriptedPrompts::kAsProposed, Path("a.zel"), false, Path("a.zel"), nullptr},
        // "Save as..." makes any name a ".zel": here it is a link to the instrument file being imported.
        {"an instrument file", Path("field.dvk"), Path("field.zel"), false, Path("field.dvk"),
         ":\nBad Version, Upload and Install new version."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSurvey("a.zel", SmallSpec());
        WriteSurvey("b.zel", SmallSpec(1, 2, 1));
        WriteWholeFile(Path("field.dvk"), field.data(), field.size());
        QFile::remove(QString::fromStdString(Path("field.zel")));
        ASSERT_EQ(::symlink("field.dvk", Path("field.zel").c_str()), 0);
        TMainFrm& f = Make();
        Open(Path("a.zel"));
        f.CheckColumnClick(1);
        ASSERT_FALSE(f.DataSaved);
        host.messages.clear();
        host.AnswerFile(c.open);
        host.Answer(IdNo);
        host.AnswerFile(c.saveAs);
        if (c.confirmReplace) host.Answer(IdYes);
        f.OpenLastFileClick();
        EXPECT_TRUE(host.FilesUsed());
        EXPECT_TRUE(host.AllAnswersUsed());
        ASSERT_EQ(host.messages.size(), (c.confirmReplace ? 2u : 1u) + (c.readerText ? 1u : 0u));
        EXPECT_EQ(host.messages[0].Text, kReplaceQuestion);
        if (c.readerText) {
            EXPECT_EQ(host.messages.back().Text, Path("field.dvk") + c.readerText);
        }

        // The window and the file agree, reading by reading and flag by flag; nothing is unsaved.
        const std::string written = c.readerText ? Path("field.zel") : c.holder;
        const auto bytes = ReadWholeFile(c.holder);
        ASSERT_EQ(bytes.size(), kFileHeaderSize + 3u * kMeasureSize);
        ASSERT_NE(f.SurveyData, nullptr);
        ASSERT_EQ(f.SurveyData->FileStream.Size(), static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(std::memcmp(f.SurveyData->FileStream.Data(), bytes.data(), bytes.size()), 0);
        ASSERT_EQ(f.DataItems.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const TMeasure& m = *f.SurveyData->Measures[static_cast<size_t>(i)];
            EXPECT_EQ(std::memcmp(&m, bytes.data() + kFileHeaderSize + i * kMeasureSize, kMeasureSize), 0) << i;
            EXPECT_EQ(f.DataItems.Kept(i), i != 1) << i;
            EXPECT_EQ(m.Status == 0, i != 1) << i;
        }
        EXPECT_EQ(f.StatusPanel(0), "Data :2 / 3");
        EXPECT_TRUE(f.DataSaved);
        EXPECT_EQ(f.LastFile, written);
        EXPECT_EQ(f.StatusPanel(1).toStdString(), written);

        // Opened again, the file lists the same; quitting asks nothing.
        host.messages.clear();
        Open(c.holder == Path("field.dvk") ? written : c.holder);
        EXPECT_TRUE(host.messages.empty());
        ASSERT_EQ(f.DataItems.Count(), 3);
        EXPECT_FALSE(f.DataItems.Kept(1));
        f.show();
        f.close();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_TRUE(f.isHidden());
        frm.reset();
        host.fileDialogs.clear();
    }
}

// "No: save them first.", then a name typed without ".zel" whose ".zel" exists, and No to replacing
// it: nothing is saved, so nothing is replaced, and the readings shown stay as they were.
TEST_F(AppTest, RefusingToReplaceInTheSaveFirstKeepsTheReadings) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec()));
    f.CheckColumnClick(1);
    const TCorvex* before = f.SurveyData.get();
    const std::string other = WriteSurvey("b.zel", SmallSpec(1, 2, 1));
    WriteWholeFile(Path("copy.zel"), "old", 3);
    host.messages.clear();
    host.AnswerFile(other);
    host.Answer(IdNo);              // save them first
    host.AnswerFile(Path("copy"));  // copy.zel exists
    host.Answer(IdNo);              // do not replace it
    f.Ouvrir1Click();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].Text, "copy.zel already exists.\nDo you want to replace it ?");
    EXPECT_EQ(ReadWholeFile(Path("copy.zel")).size(), 3u);
    EXPECT_EQ(f.SurveyData.get(), before);
    ASSERT_EQ(f.DataItems.Count(), 3);
    EXPECT_FALSE(f.DataItems.Kept(1));
    EXPECT_FALSE(f.DataSaved);
    EXPECT_EQ(f.LastFile, Path("a.zel"));
}

// Files longer than a store can hold are read only as far as it can use them, and the user is told
// that the rest was left; the listing is stopped early to keep the test short.
TEST_F(AppTest, HugeFilesAreReadOnlyAsFarAsTheyCanBeUsed) {
    TMainFrm& f = Make();
    host.onProcessMessages = [&] {
        if (f.ListingActive && f.DataItems.Count() > 0) f.StopDownload->click();
    };
    const auto image = DvkImage(SimReceiver::MakeRecords(kMaxMeasures + 3));
    WriteWholeFile(Path("long.dvk"), image.data(), image.size());
    host.AnswerFile(std::nullopt);
    Open(Path("long.dvk"));
    ASSERT_NE(f.SurveyData, nullptr);
    EXPECT_EQ(f.SurveyData->Count(), kMaxMeasures);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "64000 data points max kept");
    EXPECT_EQ(host.messages[0].Caption, "WARNING");

    // A 3 GB survey file (sparse: it takes no disk): 64000 readings and the same warning. The
    // import above was not saved, so opening asks first.
    host.messages.clear();
    host.Answer(IdYes);  // "Quit without saving ?"
    const std::string zel = WriteSurvey("huge.zel", SmallSpec());
    QFile(QString::fromStdString(zel)).resize(3'000'000'000LL);
    Open(zel);
    ASSERT_NE(f.SurveyData, nullptr);
    EXPECT_EQ(f.SurveyData->Count(), kMaxMeasures);
    EXPECT_LE(f.SurveyData->FileStream.Size(),
              static_cast<int64_t>(kFileHeaderSize + (kMaxMeasures + 1) * kMeasureSize));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].Text, "64000 data points max kept");
}

// The limit counts readings stored, not records read: records skipped on the way leave room, and
// the warning comes only when a reading was left out.
TEST_F(AppTest, InstrumentFileLimitCountsStoredReadings) {
    struct Case {
        const char* what;
        int records, erasedFirst;
        bool strayTail;
        bool warned;
    };
    const Case cases[] = {
        {"erased records before 64000 readings", kMaxMeasures + 10, 10, false, false},
        {"64000 readings and stray bytes", kMaxMeasures, 0, true, false},
        {"one reading too many", kMaxMeasures + 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMainFrm& f = Make();
        host.onProcessMessages = [&] {
            if (f.ListingActive && f.DataItems.Count() > 0) f.StopDownload->click();
        };
        auto records = SimReceiver::MakeRecords(c.records);
        for (int i = 0; i < c.erasedFirst; ++i) SimReceiver::SetErased(records[static_cast<size_t>(i)]);
        auto image = DvkImage(records);
        if (c.strayTail) {
            image.resize(image.size() - 4);  // no end mark, ten bytes of noise instead
            image.insert(image.end(), 10, 0x5A);
        }
        WriteWholeFile(Path("limit.dvk"), image.data(), image.size());
        host.messages.clear();
        host.AnswerFile(std::nullopt);
        Open(Path("limit.dvk"));
        ASSERT_NE(f.SurveyData, nullptr);
        EXPECT_EQ(f.SurveyData->Count(), kMaxMeasures);
        EXPECT_EQ(host.messages.size(), c.warned ? 1u : 0u);
        if (c.warned && !host.messages.empty()) {
            EXPECT_EQ(host.messages[0].Text, "64000 data points max kept");
        }
        host.onProcessMessages = nullptr;
        frm->DataSaved = true;
        frm.reset();
    }
}

// The bar under the list is empty once an import has ended, whatever the file held: never left
// part-filled, never a busy indicator (a range without room).
TEST_F(AppTest, ProgressBarIsEmptyAfterAnImport) {
    auto erased = SimReceiver::MakeRecords(3);
    for (SimRecord& r : erased) SimReceiver::SetErased(r);
    struct Case {
        const char* file;
        std::vector<uint8_t> image;
        bool offered;  // the save offer comes
    };
    const Case cases[] = {
        {"field.dvk", DvkImage(SimReceiver::MakeRecords(250)), true},
        {"erased.dvk", DvkImage(erased), false},
        {"empty.dvk", DvkImage({}), false},
    };
    TMainFrm& f = Make();
    f.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteWholeFile(Path(c.file), c.image.data(), c.image.size());
        f.DataSaved = true;
        host.messages.clear();
        if (c.offered) host.AnswerFile(std::nullopt);
        Open(Path(c.file));
        EXPECT_EQ(host.messages.size(), c.offered ? 0u : 1u);
        EXPECT_LT(f.ProgressBar1->minimum(), f.ProgressBar1->maximum());
        EXPECT_EQ(f.ProgressBar1->value(), f.ProgressBar1->minimum());
    }
}

TEST_F(AppTest, BadInstrumentFileKeepsTheSurveyLoaded) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec()));
    const auto image = DvkImage(SimReceiver::MakeRecords(2), 2);
    WriteWholeFile(Path("bad.dvk"), image.data(), image.size());
    Open(Path("bad.dvk"));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(f.DataItems.Count(), 3);
    ASSERT_NE(f.SurveyData, nullptr);
    EXPECT_EQ(f.SurveyData->Count(), 3);
    EXPECT_FALSE(f.DownloadGB->isVisibleTo(&f));
}

TEST_F(AppTest, SaveAsNames) {
    struct Case {
        const char* chosen;
        const char* written;
    };
    for (const Case& c :
         {Case{"survey.v2", "survey.zel"}, Case{"data", "data.zel"}, Case{"/x/a.b/data", "/x/a.b/data.zel"},
          Case{"/x/a.b/data.txt", "/x/a.b/data.zel"}, Case{"C:\\a.b\\data", "C:\\a.b\\data.zel"},
          Case{"x.zel", "x.zel"}, Case{"/x/.hidden", "/x/.hidden.zel"}, Case{"a.b.c", "a.b.zel"}})
        EXPECT_EQ(TMainFrm::SurveyFileName(c.chosen), c.written) << c.chosen;
}

TEST_F(AppTest, SaveAsReplacesTheSuffixAndAsksBeforeOverwritingAnotherName) {
    TMainFrm& f = Make();
    const std::string path = WriteSurvey("a.zel", SmallSpec());
    host.AnswerFile(path);
    f.Ouvrir1Click();
    f.DataSaved = false;
    host.AnswerFile(Path("copy.v2"));
    f.EnregistrerSousClick();
    EXPECT_EQ(FileRecords(Path("copy.zel")), 3);
    EXPECT_TRUE(f.DataSaved);
    EXPECT_TRUE(host.messages.empty());
    // Status and LastFile name the file just written.
    EXPECT_EQ(f.StatusPanel(1).toStdString(), Path("copy.zel"));
    EXPECT_EQ(f.LastFile, Path("copy.zel"));

    // copy.zel exists now, and the user chose copy.v3: ask.
    f.DataSaved = false;
    QFile::remove(QString::fromStdString(Path("copy.zel")));
    WriteWholeFile(Path("copy.zel"), "old", 3);
    host.AnswerFile(Path("copy.v3"));
    host.Answer(IdNo);
    f.EnregistrerSousClick();
    EXPECT_EQ(host.messages.back().Text, "copy.zel already exists.\nDo you want to replace it ?");
    EXPECT_EQ(ReadWholeFile(Path("copy.zel")).size(), 3u);
    EXPECT_FALSE(f.DataSaved);
    host.AnswerFile(Path("copy.v3"));
    host.Answer(IdYes);
    f.EnregistrerSousClick();
    EXPECT_EQ(FileRecords(Path("copy.zel")), 3);
    EXPECT_TRUE(f.DataSaved);
}

TEST_F(AppTest, AddAppendsWholeRecordsAndKeepsTheFlags) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec(1, 3, 1)));
    f.CheckColumnClick(1);  // ignored: must survive the add
    const std::string more = WriteSurvey("b.zel", SmallSpec(1, 2, 1));
    host.AnswerFile(more);
    f.Add1Click();
    EXPECT_EQ(host.fileDialogs.back().Filter, "Zelmo  (*.zel)|*.zel");
    ASSERT_EQ(f.DataItems.Count(), 5);
    EXPECT_FALSE(f.DataItems.Kept(1));
    EXPECT_EQ(f.StatusPanel(0), "Data :4 / 5");
    EXPECT_FALSE(f.DataSaved);
    // The added reading is the first of b.zel, whole.
    const auto b = ReadWholeFile(more);
    EXPECT_EQ(std::memcmp(f.SurveyData->Measures[3].get(), b.data() + kFileHeaderSize, kMeasureSize), 0);
}

TEST_F(AppTest, AddAfterSplitStillHoldsEveryReading) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec(2, 3, 1)));
    host.AnswerFile(Path("split"));
    f.Splitonname1Click();
    host.AnswerFile(WriteSurvey("b.zel", SmallSpec(1, 1, 1)));
    f.Add1Click();
    EXPECT_EQ(f.DataItems.Count(), 7);
}

// What "Add..." cannot append is refused in a message that names the file and says why, as "Open..."
// does; a survey of another model gets the program's own "Unvalid file". The survey stays as it was.
TEST_F(AppTest, AddRefusesWhatItCannotAppendAndSaysWhy) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec()));  // type 2
    const auto readings = GenerateReadings(SmallSpec());
    WriteReadingsFile(Path("c.zel"), readings, kSystemCorvex);
    for (int type : {0, 4, 9}) WriteReadingsFile(Path("type" + std::to_string(type) + ".zel"), readings, type);
    const auto image = SurveyFileImage(SmallSpec());
    WriteWholeFile(Path("cut.zel"), image.data(), image.size() - 100);
    WriteWholeFile(Path("tiny.zel"), image.data(), 10);
    WriteWholeFile(Path("survey.dat"), image.data(), image.size());
    struct Case {
        const char* file;
        std::string why;  // empty: "Unvalid file"
    };
    const std::string noType = "it is not a survey file: its type code is ";
    const std::string expected = ", where 1 (Corvex), 2 (DRAVIK 10) or 3 (DRAVIK 4) is expected.";
    const Case cases[] = {
        {"c.zel", ""},
        {"type0.zel", noType + "0" + expected},
        {"type4.zel", noType + "4" + expected},
        {"type9.zel", noType + "9" + expected},
        {"tiny.zel", "it is too short to be a survey file (10 bytes, where the header alone takes 1029)."},
        {"cut.zel", "its last reading is cut short (300 of 400 bytes)."},
        {"survey.dat", "it is not a survey file (.zel)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        host.messages.clear();
        host.AnswerFile(Path(c.file));
        f.Add1Click();
        ASSERT_EQ(host.messages.size(), 1u);
        if (c.why.empty()) {
            EXPECT_EQ(host.messages[0].Text, "Unvalid file");
        } else {
            EXPECT_EQ(host.messages[0].Text, "Cannot add \"" + Path(c.file) + "\": " + c.why);
            EXPECT_EQ(host.messages[0].Caption, "Add");
            EXPECT_EQ(host.messages[0].Icon, MsgIcon::Error);
        }
        EXPECT_EQ(f.DataItems.Count(), 3);
        EXPECT_EQ(f.SurveyData->Count(), 3);
        EXPECT_TRUE(f.DataSaved);
    }
}

TEST_F(AppTest, SplitAsksUntilANewFolderIsGiven) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec(2, 3, 1)));
    QDir().mkdir(QString::fromStdString(Path("exists")));
    host.AnswerFile(Path("exists"));
    host.AnswerFile(Path("out"));
    f.Splitonname1Click();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].Text, "Please create new directory");
    const QStringList files = QDir(QString::fromStdString(Path("out"))).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 2);
    EXPECT_EQ(host.messages[1].Text, "2 files written in \"" + Path("out") + "\".\nNo reading was left out.");
    EXPECT_EQ(host.messages[1].Caption, "Split in files");
    // Ignored readings are counted as left out; a line whose readings are all ignored still gets
    // its file (header only).
    for (int row : {0, 1, 2}) f.DataItems.SetKept(row, false);
    host.messages.clear();
    host.AnswerFile(Path("out2"));
    f.Splitonname1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "2 files written in \"" + Path("out2") + "\".\n3 ignored readings were left out.");
    EXPECT_EQ(TMainFrm::SplitReport(1, "/x", 1), "1 file written in \"/x\".\n1 ignored reading was left out.");
    EXPECT_TRUE(f.DataSaved);
    // Cancel ends the command.
    host.AnswerFile(std::nullopt);
    f.Splitonname1Click();
}

TEST_F(AppTest, CommentEditorWritesTheHeaderAndMarksUnsaved) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec(), "First line"));
    WhenModal([](QWidget* w) {
        auto* r = qobject_cast<TReportFrm*>(w);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->windowTitle(), "Report");
        EXPECT_EQ(r->ReportMemo->toPlainText(), "First line");
        r->ReportMemo->setPlainText("New\nsecond");
        r->SaveBtn->trigger();
        r->reject();
    });
    f.Comments1Click();
    EXPECT_EQ(f.SurveyData->CommentText(), "New\r\nsecond\r\n");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.SurveyData->FileStream.Data()) + 5), "New\r\nsecond\r\n");
    EXPECT_FALSE(f.DataSaved);

    // Closed without saving: nothing changes.
    f.DataSaved = true;
    WhenModal([](QWidget* w) {
        auto* r = qobject_cast<TReportFrm*>(w);
        ASSERT_NE(r, nullptr);
        r->ReportMemo->setPlainText("discarded");
        r->reject();
    });
    f.Comments1Click();
    EXPECT_EQ(f.SurveyData->CommentText(), "New\r\nsecond\r\n");
    EXPECT_TRUE(f.DataSaved);
}

// The editor writes into the store's header text in place: nothing may replace the store while it is open.
TEST_F(AppTest, CommentEditorHoldsItsStore) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec(), "First line"));
    const std::string other = WriteSurvey("other.zel", SmallSpec(1, 2, 1), "Other");
    const TCorvex* store = f.SurveyData.get();
    WhenModal([&](QWidget* w) {
        auto* r = qobject_cast<TReportFrm*>(w);
        ASSERT_NE(r, nullptr);
        f.OpenDataFile(other, true);
        r->ReportMemo->setPlainText("Edited");
        r->SaveBtn->trigger();
        r->reject();
    });
    f.Comments1Click();
    EXPECT_EQ(f.SurveyData.get(), store);
    EXPECT_EQ(f.SurveyData->CommentText(), "Edited\r\n");
    EXPECT_EQ(f.DataItems.Count(), 3);
}

TEST(ReportFrm, SaveBoundsTheTextAndReadsABufferWithoutNul) {
    char buffer[kCommentSize];
    std::memset(buffer, 'a', sizeof buffer);  // no NUL anywhere
    TReportFrm r(nullptr, kCommentSize, buffer);
    EXPECT_EQ(r.ReportMemo->toPlainText().size(), kCommentSize);
    r.ReportMemo->setPlainText(QString(2000, 'b'));
    r.SaveBtnClick();
    EXPECT_EQ(std::string(buffer, 5), "bbbbb");
    EXPECT_EQ(buffer[kCommentSize - 2], 'b');
    EXPECT_EQ(buffer[kCommentSize - 1], '\0');
    r.ReportMemo->clear();
    r.SaveBtnClick();
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(TReportFrm::SavedText("a\nb"), "a\r\nb\r\n");
    EXPECT_EQ(TReportFrm::SavedText(QString::fromUtf8("\xC3\xA9t\xC3\xA9")), "\xE9t\xE9\r\n");
}

TEST_F(AppTest, BusyPanelCancelStopsTheImportListing) {
    TMainFrm& f = Make();
    const auto image = DvkImage(SimReceiver::MakeRecords(200));
    WriteWholeFile(Path("big.dvk"), image.data(), image.size());
    bool panelShown = false;
    host.onProcessMessages = [&] {
        if (!f.ListingActive || f.DataItems.Count() > 0) return;
        panelShown = f.DownloadGB->isVisibleTo(&f);
        // Commands stay off while the listing runs; the panel's Cancel does not.
        EXPECT_TRUE(f.Busy());
        f.Ouvrir1Click();  // ignored: no dialog is scripted
        f.StopDownload->click();
    };
    host.AnswerFile(std::nullopt);
    Open(Path("big.dvk"));
    host.onProcessMessages = nullptr;
    EXPECT_TRUE(panelShown);
    EXPECT_LT(f.DataItems.Count(), 200);
    ASSERT_NE(f.SurveyData, nullptr);
    EXPECT_EQ(f.SurveyData->Count(), 200);
    EXPECT_FALSE(f.DownloadGB->isVisibleTo(&f));
    EXPECT_FALSE(f.Busy());
}

// The close box is live while a command lists readings; the close must wait for the whole command,
// not run inside the message pump of the save offer or before the data count as unsaved.
TEST_F(AppTest, CloseDuringAnImportWaitsForTheSaveOffer) {
    TMainFrm& f = Make();
    f.show();
    const auto image = DvkImage(SimReceiver::MakeRecords(200));
    WriteWholeFile(Path("big.dvk"), image.data(), image.size());
    host.onProcessMessages = [&] {
        if (f.ListingActive) f.close();
    };
    bool storeAtOffer = false, panelAtOffer = true, openAtOffer = false;
    host.onFileDialog = [&] {
        storeAtOffer = f.SurveyData != nullptr;
        panelAtOffer = f.DownloadGB->isVisibleTo(&f);
        openAtOffer = f.isVisible();
    };
    host.AnswerFile(Path("kept.zel"));
    Open(Path("big.dvk"));
    host.onProcessMessages = nullptr;
    host.onFileDialog = nullptr;
    EXPECT_TRUE(storeAtOffer);
    EXPECT_FALSE(panelAtOffer);
    EXPECT_TRUE(openAtOffer);
    EXPECT_EQ(FileRecords(Path("kept.zel")), 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isHidden());
    EXPECT_TRUE(host.messages.empty());  // saved: no quit question
}

TEST_F(AppTest, CloseDuringAnAddAsksAboutTheAddedReadings) {
    TMainFrm& f = Make();
    f.show();
    Open(WriteSurvey("a.zel", SmallSpec(1, 40, 10)));
    ASSERT_TRUE(f.DataSaved);
    host.onProcessMessages = [&] {
        if (f.ListingActive) f.close();
    };
    host.AnswerFile(WriteSurvey("b.zel", SmallSpec(1, 2, 1)));
    f.Add1Click();
    host.onProcessMessages = nullptr;
    EXPECT_EQ(f.DataItems.Count(), 402);
    EXPECT_TRUE(f.isVisible());
    host.Answer(IdYes);
    QCoreApplication::processEvents();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Quit without saving ?");
    EXPECT_TRUE(f.isHidden());
}
