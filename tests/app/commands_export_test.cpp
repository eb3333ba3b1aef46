#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

#include "app_support.h"
#include "app/Export.h"

namespace {

TMeasure Reading(float x, float separation = 10, bool loopV = false, float lat = 0, float lon = 0) {
    TMeasure m{};
    std::strcpy(m.Name, "L1");
    m.XRx = x;
    m.Separation = separation;
    m.ReadingFlags = loopV ? 0x04 : 0;
    m.Hz.Frequency = m.Hx.Frequency = m.Hy.Frequency = m.Current.Frequency = 110;
    m.Frequency = 110;
    m.Latitude = lat, m.Longitude = lon;
    return m;
}

std::string FileText(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Buffer(TCorvex& store) {
    const auto& s = store.ExportStream;
    return std::string(reinterpret_cast<const char*>(s.Data()), static_cast<size_t>(s.Size()));
}

class ExportTest : public AppTest {
protected:
    ModalWaiter modal;
    TMainFrm& OpenReadings(const std::vector<TMeasure>& readings, const std::string& name = "survey.zel") {
        TMainFrm& f = Make();
        Open(WriteReadingsFile(Path(name), readings, kSystemDravik10));
        EXPECT_EQ(f.DataItems.Count(), static_cast<int>(readings.size()));
        return f;
    }
    // Makes "name" the name last chosen in the save dialog, through "Save as...".
    void ChooseSaveName(const std::string& name) {
        host.AnswerFile(name);
        frm->EnregistrerSousClick();
    }
};
}  // namespace

TEST(ExportNames, KmlNameAndOfferedName) {
    struct Case {
        const char* In;
        const char* Kml;
        const char* Offered;
        const char* OfferedOrEmpty;
    } cases[] = {
        {"C:\\data\\line1.zel", "C:\\data\\line1.kml", "C:\\data\\line1", "C:\\data\\line1"},
        {"/home/a.b/line1.zel", "/home/a.b/line1.kml", "/home/a.b/line1", "/home/a.b/line1"},
        {"/home/a.b/line1", "/home/a.b/line1.kml", "/home/a.b/line1", ""},
        {"survey.v2.zel", "survey.v2.kml", "survey.v2", "survey.v2"},
        {"/data/.hidden", "/data/.hidden.kml", "/data/.hidden", ""},
        {"", ".kml", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMainFrm::KmlFileName(c.In), c.Kml) << c.In;
        EXPECT_EQ(TMainFrm::OfferedSaveName(c.In, false), c.Offered) << c.In;
        EXPECT_EQ(TMainFrm::OfferedSaveName(c.In, true), c.OfferedOrEmpty) << c.In;
    }
}

TEST_F(ExportTest, SpreadsheetSuffixFollowsTheSeparator) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10)});
    ChooseSaveName(Path("survey.zel"));
    ASSERT_TRUE(f.DataSaved);
    struct Case {
        QAction* Item;
        const char* Filter;
    } cases[] = {{f.SemiComma1, "Spreadsheet (*.csv)|*.csv"},
                 {f.Comma1, "Spreadsheet (*.csv)|*.csv"},
                 {f.Space1, "Spreadsheet (*.txt)|*.txt"},
                 {f.Tabulation1, "Spreadsheet (*.txt)|*.txt"}};
    for (const Case& c : cases) {
        c.Item->trigger();
        host.AnswerFile(Path("survey") + (c.Filter[14] == 'c' ? ".csv" : ".txt"));
        const size_t before = host.fileDialogs.size();
        f.SpreadsheetClick();
        ASSERT_EQ(host.fileDialogs.size(), before + 1);
        EXPECT_EQ(host.fileDialogs.back().Filter, c.Filter);
        EXPECT_EQ(host.fileDialogs.back().Folder, dir.path().toStdString());
        // The first offer comes from "Save as..."; each later one from the export before it.
        EXPECT_EQ(host.fileDialogs.back().Proposed, Path("survey"));
    }
    EXPECT_EQ(FileText(Path("survey.txt")), Buffer(*f.SurveyData));
    EXPECT_EQ(f.StatusPanel(0), "");
    // An export does not save the survey.
    EXPECT_TRUE(f.DataSaved);
}

TEST_F(ExportTest, SpreadsheetOffersNothingForANameWithoutSuffix) {
    TMainFrm& f = OpenReadings({Reading(0)});
    ChooseSaveName(Path("plain"));  // saved as plain.zel, the dialog remembers "plain"
    host.AnswerFile(std::nullopt);
    f.SpreadsheetClick();
    EXPECT_EQ(host.fileDialogs.back().Proposed, "");
    host.AnswerFile(std::nullopt);
    f.Trackgpx1Click();
    EXPECT_EQ(host.fileDialogs.back().Proposed, Path("plain"));
}

TEST_F(ExportTest, GeosoftSortsFirstAndLeavesTheSurveyUnsaved) {
    TMainFrm& f = OpenReadings({Reading(30), Reading(10), Reading(20)});
    host.AnswerFile(Path("out.xyz"));
    f.Geosoft1Click();
    EXPECT_EQ(host.fileDialogs.back().Filter, "Export (*.xyz)|*.xyz");
    EXPECT_FLOAT_EQ(f.SurveyData->Measures[0]->XRx, 10.0f);
    EXPECT_FLOAT_EQ(f.SurveyData->Measures[2]->XRx, 30.0f);
    EXPECT_EQ(FileText(Path("out.xyz")), Buffer(*f.SurveyData));
    EXPECT_FALSE(FileText(Path("out.xyz")).empty());
    // The sorted readings are only in memory: quitting must still warn.
    EXPECT_FALSE(f.DataSaved);
    EXPECT_EQ(f.StatusPanel(0), "");
}

TEST_F(ExportTest, IxListsSeparationsAndWritesTheChosenOne) {
    TMainFrm& f = OpenReadings({Reading(20, 10), Reading(10, 10), Reading(5, 20.5f, true), Reading(6, 10, true)});
    modal.Then([](QWidget* w) {
        auto* d = qobject_cast<TExportFrm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Export");
        ASSERT_EQ(d->SeparationCb->count(), 3);
        EXPECT_EQ(d->SeparationCb->currentIndex(), 0);
        EXPECT_TRUE(d->HzRb->isChecked());
        EXPECT_EQ(d->HzRb->text(), "Hz ");
        d->SeparationCb->setCurrentIndex(1);
        d->HxRb->setChecked(true);
        d->BitBtn1->click();
    });
    host.AnswerFile(Path("ix.xyz"));
    f.IxRes1Click();
    // Sorted first, so the list follows the sorted order.
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(FileText(Path("ix.xyz")), Buffer(*f.SurveyData));
    std::vector<float> separations;
    std::vector<int32_t> loops;
    f.SurveyData->ListSeparations(separations, loops, f.DataItems);
    ASSERT_EQ(separations.size(), 3u);
    const std::string expected = Buffer(*f.SurveyData);
    f.SurveyData->ExportIxRes(f.DataItems, separations[1], loops[1], 1);
    EXPECT_EQ(Buffer(*f.SurveyData), expected);
    EXPECT_FALSE(f.DataSaved);
}

TEST_F(ExportTest, IxEntriesTexts) {
    TMainFrm& f = OpenReadings({Reading(0, 10), Reading(1, 20.5f, true)});
    std::vector<std::string> texts;
    modal.Then([&texts](QWidget* w) {
        auto* d = qobject_cast<TExportFrm*>(w);
        ASSERT_NE(d, nullptr);
        for (int k = 0; k < d->SeparationCb->count(); ++k) texts.push_back(d->SeparationCb->itemText(k).toStdString());
        d->BitBtn2->click();
    });
    f.IxRes1Click();
    EXPECT_EQ(texts, (std::vector<std::string>{"10.00, Loop H", "20.50, Loop V"}));
    EXPECT_TRUE(host.fileDialogs.empty());
}

TEST_F(ExportTest, IxWithoutKeptReadingsCanOnlyBeCancelled) {
    TMeasure m = Reading(0);
    m.Status = 1;
    TMainFrm& f = OpenReadings({m});
    modal.Then([](QWidget* w) {
        auto* d = qobject_cast<TExportFrm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->SeparationCb->count(), 0);
        d->BitBtn1->click();
        EXPECT_TRUE(d->isVisible());
        d->SeparationCb->setEditText("12");  // a text of the user's own is no entry
        d->BitBtn1->click();
        EXPECT_TRUE(d->isVisible());
        d->BitBtn2->click();
    });
    f.IxRes1Click();
    EXPECT_TRUE(host.fileDialogs.empty());
}

TEST_F(ExportTest, IxListStopsAt1024Separations) {
    std::vector<TMeasure> readings;
    for (int k = 0; k < 1100; ++k) readings.push_back(Reading(0, static_cast<float>(k + 1)));
    TMainFrm& f = OpenReadings(readings);
    int entries = 0;
    std::string last;
    modal.Then([&](QWidget* w) {
        auto* d = qobject_cast<TExportFrm*>(w);
        ASSERT_NE(d, nullptr);
        entries = d->SeparationCb->count();
        last = d->SeparationCb->itemText(entries - 1).toStdString();
        d->BitBtn2->click();
    });
    f.IxRes1Click();
    EXPECT_EQ(entries, 1024);
    EXPECT_EQ(last, "1024.00, Loop H");
}

TEST_F(ExportTest, TracksLeaveTheSavedMarkAndCancelWritesNothing) {
    TMainFrm& f = OpenReadings({Reading(0, 10, false, 4530.5f, 130.25f), Reading(10)});
    f.DataSaved = false;
    host.AnswerFile(std::nullopt);
    f.Trackgpx1Click();
    EXPECT_EQ(host.fileDialogs.back().Filter, "Track GPX (*.gpx)|*.gpx");
    EXPECT_FALSE(f.DataSaved);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("survey.gpx"))));
    EXPECT_FALSE(Buffer(*f.SurveyData).empty());  // the filled buffer stays

    f.DataSaved = true;
    host.AnswerFile(Path("t.trk"));
    f.TrackPcx51Click();
    EXPECT_EQ(host.fileDialogs.back().Filter, "Track PCX5 (*.trk)|*.trk");
    EXPECT_EQ(FileText(Path("t.trk")), Buffer(*f.SurveyData));
    EXPECT_TRUE(f.DataSaved);
}

TEST_F(ExportTest, SaveFailureIsReportedAndWritesNothing) {
    TMainFrm& f = OpenReadings({Reading(0)});
    const std::string bad = Path("missing/folder/t.gpx");
    host.AnswerFile(bad);
    f.Trackgpx1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Icon, MsgIcon::Error);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(bad)));
}

TEST_F(ExportTest, GoogleEarthWritesBesideTheDataFileAndOpensIt) {
    QDir().mkpath(dir.path() + "/a.b");
    TMainFrm& f = OpenReadings({Reading(0, 10, false, 4530.5f, 130.25f)}, "a.b/line1.zel");
    f.DataSaved = false;
    ASSERT_EQ(f.LastFile, Path("a.b/line1.zel"));
    QFile old(QString::fromStdString(Path("a.b/line1.kml")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    f.ViewOnGoogleEarth->setEnabled(true);
    f.ViewOnGoogleEarth->trigger();
    const std::string kml = FileText(Path("a.b/line1.kml"));
    EXPECT_EQ(kml, Buffer(*f.SurveyData));
    EXPECT_NE(kml.find("<name>" + Path("a.b/line1.kml") + "</name>"), std::string::npos);
    EXPECT_EQ(shell.opened, QStringList{QString::fromStdString(Path("a.b/line1.kml"))});
    EXPECT_FALSE(f.DataSaved);
    EXPECT_TRUE(host.fileDialogs.empty());
}

// "View on Google Earth" lets window messages run (the writer, the shell): it holds the window busy,
// so that no command replaces the store under it, and it does nothing while another command runs.
TEST_F(ExportTest, GoogleEarthRunsUnderTheBusyGuard) {
    TMainFrm& f = OpenReadings({Reading(0, 10, false, 4530.5f, 130.25f)}, "line1.zel");
    const std::string other = WriteReadingsFile(Path("other.zel"), {Reading(1), Reading(2)}, kSystemDravik10);
    const TCorvex* store = f.SurveyData.get();
    bool busyAtOpen = false;
    shell.onOpen = [&](const QString&) {
        busyAtOpen = f.Busy();
        f.OpenDataFile(other, true);
    };
    f.ViewonGoogleEarth1Click();
    shell.onOpen = nullptr;
    EXPECT_TRUE(busyAtOpen);
    EXPECT_EQ(f.SurveyData.get(), store);
    EXPECT_EQ(f.DataItems.Count(), 1);
    ASSERT_EQ(shell.opened.size(), 1);
    {
        BusyScope busy(f);
        f.ViewonGoogleEarth1Click();
    }
    EXPECT_EQ(shell.opened.size(), 1);
}

TEST_F(ExportTest, NoStoreWritesNothing) {
    TMainFrm& f = Make();
    f.Geosoft1Click();
    f.IxRes1Click();
    f.SpreadsheetClick();
    f.TrackPcx51Click();
    f.Trackgpx1Click();
    f.ViewonGoogleEarth1Click();
    EXPECT_TRUE(host.fileDialogs.empty());
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(f.StatusPanel(0), "");
}

// The Ix 1D writer lets window messages run while it works: no command may replace the store under it,
// and a close waits for the export to end and then asks about the sorted readings.
TEST_F(ExportTest, IxExportHoldsTheStoreUntilItEnds) {
    TMainFrm& f = OpenReadings({Reading(20, 10), Reading(10, 10), Reading(30, 10)});
    const std::string other = WriteReadingsFile(Path("other.zel"), {Reading(1), Reading(2)}, kSystemDravik10);
    f.show();
    const TCorvex* store = f.SurveyData.get();
    bool tried = false, chosen = false;
    host.onProcessMessages = [&] {
        if (tried || !chosen) return;
        tried = true;
        f.OpenDataFile(other, true);
        f.Rejectseparation1Click();  // would ask for a separation
        f.close();
    };
    const TCorvex* storeAtSave = nullptr;
    std::string written;
    host.onFileDialog = [&] {
        storeAtSave = f.SurveyData.get();
        written = Buffer(*f.SurveyData);
    };
    modal.Then([&chosen](QWidget* w) {
        auto* d = qobject_cast<TExportFrm*>(w);
        ASSERT_NE(d, nullptr);
        chosen = true;  // the sort is done: the next messages run inside the writer
        d->BitBtn1->click();
    });
    host.AnswerFile(Path("ix.xyz"));
    host.Answer(IdYes);  // "Quit without saving ?" once the export has ended: the sort changed the readings
    f.IxRes1Click();
    host.onProcessMessages = nullptr;
    host.onFileDialog = nullptr;
    EXPECT_TRUE(tried);
    EXPECT_EQ(storeAtSave, store);
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(FileText(Path("ix.xyz")), written);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isHidden());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Quit without saving ?");
}

// While an export that does not sort waits for its file name, status panel 0 says that it works; it is
// cleared when the command ends.
TEST_F(ExportTest, ExportsShowTheirStatusTextUntilTheyEnd) {
    TMainFrm& f = OpenReadings({Reading(0, 10, false, 4530.5f, 130.25f), Reading(10)});
    for (auto command : {&TMainFrm::SpreadsheetClick, &TMainFrm::TrackPcx51Click, &TMainFrm::Trackgpx1Click}) {
        QString atDialog;
        host.onFileDialog = [&] { atDialog = f.StatusPanel(0); };
        host.AnswerFile(std::nullopt);
        (f.*command)();
        EXPECT_EQ(atDialog, "Processing in progress...");
        EXPECT_EQ(f.StatusPanel(0), "");
    }
    host.onFileDialog = nullptr;
}
