#include <sys/stat.h>

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QItemSelectionModel>
#include <filesystem>
#include <functional>

#include "app_support.h"
#include "app/ColumnFit.h"
#include "app/RhoGraph.h"
#include "app/SelCol.h"
#include "base/ByteStream.h"
#include "base/LittleEndian.h"
#include "base/Text.h"
#include "platform/Settings.h"
#include "platform/WindowGeometry.h"
#include "support/SettingsFaults.h"

namespace {
std::vector<TMeasure> ThreeReadings() {
    auto readings = GenerateReadings(SmallSpec(1, 3, 1));
    readings[1].Status = 1;
    return readings;
}

void SelectRows(TMainFrm& f, std::initializer_list<int> rows) {
    auto* sel = f.TabMesureCLstView->selectionModel();
    sel->clearSelection();
    for (int r : rows) sel->select(f.ListModel->index(r, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
}  // namespace

TEST_F(AppTest, FirstStartUsesDefaultsAndWritesNothingUntilClose) {
    TMainFrm& f = Make();
    EXPECT_EQ(f.PortNum, 1);
    EXPECT_TRUE(f.Com11->isChecked());
    EXPECT_TRUE(f.Space1->isChecked());
    EXPECT_EQ(f.TabSeparateur, ' ');
    EXPECT_EQ(f.ListModel->columnCount(), 24);  // "#" and ids 0..22
    EXPECT_EQ(f.ListModel->headerData(23, Qt::Horizontal, Qt::DisplayRole).toString(), "HX Ovld");
    EXPECT_EQ(f.windowTitle(), "Zelmo Software");
    EXPECT_FALSE(f.Add1->isEnabled());
    EXPECT_FALSE(f.Splitonname1->isEnabled());
    EXPECT_FALSE(f.Processing1->menuAction()->isEnabled());
    EXPECT_FALSE(f.Comments1->isEnabled());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())));

    EXPECT_TRUE(f.close());
    ASSERT_TRUE(QFile::exists(QString::fromStdString(SettingsFile())));
    Settings s;
    EXPECT_TRUE(s.KeyExists());
    EXPECT_EQ(s.ReadInteger("PortNum"), 1);
    EXPECT_EQ(s.ReadInteger("TabSeparateur"), 32);
    EXPECT_EQ(s.ReadInteger("PortNumModem"), 0);
    const QByteArray tab = s.ReadBinary("TabColumn").value_or(QByteArray());
    ASSERT_EQ(tab.size(), 512);
    EXPECT_EQ(le::I32(tab.constData() + 4 * 22), 1);
    EXPECT_EQ(le::I32(tab.constData() + 4 * 23), 0);
}

TEST_F(AppTest, SettingsAreReadAndNormalised) {
    TabColumn flags = DefaultTabColumn();
    flags[0] = 7;  // neither 0 nor 1: its default
    flags[30] = 1;
    flags[1] = 0;
    QSettings raw(QSettings::IniFormat, QSettings::UserScope, "Veva Zuduvuruzev", "Zelmo");
    raw.setValue("Initialisation/Dravik/TabColumn", QByteArray::fromStdString(TabColumnToBytes(flags)));
    raw.setValue("Initialisation/Dravik/TabSeparateur", 59);
    raw.setValue("Initialisation/Dravik/PortNum", "abc");
    raw.setValue("Initialisation/Dravik/Width", 700);
    raw.setValue("Initialisation/Dravik/LastFile", "/data/last.zel");
    raw.sync();

    TMainFrm& f = Make();
    EXPECT_EQ(f.PortNum, 1);
    EXPECT_TRUE(f.SemiComma1->isChecked());
    EXPECT_EQ(f.TabColumn_[0], 1);
    EXPECT_EQ(f.TabColumn_[1], 0);
    EXPECT_EQ(f.TabColumn_[30], 1);
    EXPECT_EQ(f.width(), 700);
    EXPECT_EQ(f.LastFile, "/data/last.zel");
    EXPECT_EQ(f.ListModel->columnCount(), 1 + 23);  // id 1 off, id 30 on
}

// A survey file whose name is not UTF-8 (opened from the command line) is still the last file after a
// restart.
TEST_F(AppTest, LastFileNotInUtf8SurvivesARestart) {
    const std::string name = dir.path().toStdString() + "/caf\xE9 \xFF.zel";
    const auto survey = SurveyFileImage(SmallSpec());
    WriteWholeFile(name, survey.data(), survey.size());
    TMainFrm& f = Make();
    Open(name);
    ASSERT_EQ(f.LastFile, name);
    EXPECT_TRUE(f.close());
    frm.reset();
    TMainFrm& again = Make();
    EXPECT_EQ(again.LastFile, name);
}

// Width and Height of 2147483647 must not make a window of gigabytes: the saved place and size are
// fitted to the screens that exist.
TEST_F(AppTest, SavedGeometryIsFittedToTheScreens) {
    const QRect screen = ScreenAreas().value(0);
    ASSERT_FALSE(screen.isEmpty());
    for (const char* v : {"2147483647", "-2147483648"}) {
        WriteSettingsFile(std::string("[Initialisation]\nDravik\\Top=") + v + "\nDravik\\Left=" + v +
                          "\nDravik\\Width=" + v + "\nDravik\\Height=" + v + "\n");
        TMainFrm& f = Make();
        EXPECT_LE(f.width(), std::max(screen.width(), 600)) << v;
        EXPECT_LE(f.height(), std::max(screen.height(), 400)) << v;
        EXPECT_TRUE(screen.contains(f.pos())) << v;
        frm.reset();
    }
}

TEST_F(AppTest, PortNumberFromSettingsChecksItsItem) {
    struct Case {
        const char* stored;
        int port;
        const char* checked;
    };
    for (const Case& c : {Case{"0", 1, "COM 1"}, Case{"150", 1, "COM 1"}, Case{"-3", 1, "COM 1"}, Case{"3", 3, "COM 3"},
                          Case{"7", 7, "BT"}, Case{"99", 99, "USB"}, Case{"4x", 1, "COM 1"}}) {
        WriteSettingsFile(std::string("[Initialisation]\nDravik\\PortNum=") + c.stored + "\n");
        TMainFrm& f = Make();
        EXPECT_EQ(f.PortNum, c.port) << c.stored;
        for (QAction* a : {f.Com11, f.Com21, f.Com31, f.Com41, f.Usb, f.BT1})
            EXPECT_EQ(a->isChecked(), a->text() == c.checked) << c.stored << " " << a->text().toStdString();
        frm.reset();
    }
}

TEST_F(AppTest, QuitWithUnsavedDataAsksAndNoRunsSaveAs) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec()));
    f.DataSaved = false;
    host.Answer(IdNo);
    host.AnswerFile(std::nullopt);  // the save dialog that "No" opens
    EXPECT_FALSE(f.close());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Quit without saving ?");
    EXPECT_EQ(host.messages[0].Caption, "Data not stored");
    EXPECT_EQ(host.messages[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(host.messages[0].Icon, MsgIcon::Warning);
    EXPECT_NE(f.SurveyData, nullptr);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())));

    host.Answer(IdYes);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.SurveyData, nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(SettingsFile())));
}

// Settings that cannot be written never hold the close, and the message says why (as DravikCalibrate's):
// a lock file held by another program or left where the user may not remove it delays the close by
// about a second at most.
TEST_F(AppTest, ClosingSaysWhyTheSettingsCouldNotBeWritten) {
    const std::string ini = SettingsFile(), lock = ini + ".lock";
    const std::string config = dir.path().toStdString() + "/config";
    const auto cases = SettingsWriteFaults(config, lock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TMainFrm& f = Make();
        ASSERT_TRUE(c.make());
        host.messages.clear();
        const SettingsClose closed = CloseMeeting(c, lock, [&] { EXPECT_TRUE(f.close()); });
        EXPECT_FALSE(closed.waited);
        EXPECT_LT(closed.took, kSettingsCloseBound);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Text, "The settings could not be saved.\nCannot write \"" + ini + "\": " + c.why);
        EXPECT_EQ(host.messages[0].Caption, "Zelmo");
        EXPECT_EQ(host.messages[0].Icon, MsgIcon::Error);
        frm.reset();
    }
}

// A settings file the user may not read is said at start, in the one line of every settings fault:
// the defaults are used, the close says why nothing was saved, and the file is left as it was.
TEST_F(AppTest, AnUnreadableSettingsFileIsSaidAtStart) {
    const std::string ini = SettingsFile(), text = "[Initialisation]\nDravik\\PortNum=3\n";
    WriteSettingsFile(text);
    ASSERT_EQ(::chmod(ini.c_str(), 0200), 0);
    {
        const WithoutOverrides asUser;
        ::testing::internal::CaptureStderr();
        TMainFrm& f = Make();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "The settings file \"" + ini +
                      "\" is not read: Permission denied. The defaults are used and no setting is saved.\n");
        EXPECT_EQ(f.PortNum, 1);
        EXPECT_TRUE(f.close());
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text,
              "The settings could not be saved.\nCannot write \"" + ini + "\": Permission denied.");
    EXPECT_EQ(FileBytes(ini), text);
}

TEST_F(AppTest, ClosingDuringARebuildWaitsForIt) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec(1, 40, 10)));
    bool closedInside = false;
    host.onProcessMessages = [&] {
        if (f.ListingActive) {
            f.close();
            closedInside = f.isHidden() && f.SurveyData == nullptr;
        }
    };
    f.show();
    f.RebuildList(true);
    host.onProcessMessages = nullptr;
    EXPECT_FALSE(closedInside);
    EXPECT_EQ(f.DataItems.Count(), 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isHidden());
}

TEST_F(AppTest, ListShowsRowsChecksAndStatus) {
    TMainFrm& f = Make();
    EXPECT_EQ(f.StatusPanel(0), "Data :0 / 0");
    WriteReadingsFile(Path("three.zel"), ThreeReadings(), kSystemDravik10);
    Open(Path("three.zel"));
    ASSERT_EQ(f.ListModel->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(f.ListModel->data(f.ListModel->index(r, 0), Qt::DisplayRole).toString(), QString::number(r + 1));
    EXPECT_EQ(f.ListModel->data(f.ListModel->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(f.ListModel->data(f.ListModel->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(f.ListModel->data(f.ListModel->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(f.StatusPanel(0), "Data :2 / 3");
    EXPECT_EQ(f.ModelLabel(), "DRAVIK 10");
    EXPECT_EQ(f.ListModel->CellText(0, 1).toStdString(),
              Cp1252ToUtf8(BoundedText(f.SurveyData->Measures[0]->Name, 24)));
    EXPECT_TRUE(f.Processing1->menuAction()->isEnabled());
    EXPECT_TRUE(f.ViewGpsTrack->isEnabled());
}

// A line name reads whole in the Name column, the 12 characters the instrument gives it and the 23 a
// survey file can hold; with short names the column keeps its designed 96 pixels.
TEST_F(AppTest, NameColumnShowsWholeNames) {
    auto readings = GenerateReadings(SmallSpec(1, 5, 1));
    const char* const names[] = {"L100N", "LINE12CHARSX", "MWMWMWMWMWMW", "WWWWWWWWWWWWWWWWWWWWWWW", "L100N"};
    for (size_t i = 0; i < readings.size(); ++i) {
        std::memset(readings[i].Name, 0, sizeof readings[i].Name);
        std::memcpy(readings[i].Name, names[i], std::strlen(names[i]));
    }
    WriteReadingsFile(Path("names.zel"), readings, kSystemDravik10);
    TMainFrm& f = Make();
    f.show();
    Open(Path("names.zel"));
    ASSERT_EQ(f.ListModel->CellText(2, 1), "MWMWMWMWMWMW");
    for (int row = 0; row < 5; ++row) {
        const QModelIndex cell = f.ListModel->index(row, 1);
        EXPECT_GE(f.TabMesureCLstView->columnWidth(1), f.TabMesureCLstView->sizeHintForIndex(cell).width())
            << names[row];
    }
    Open(WriteSurvey("short.zel", SmallSpec()));
    EXPECT_EQ(f.TabMesureCLstView->columnWidth(1), 96);
}

// The widest name is found without laying out every name: among thousands of different names, with
// one a little wider in their midst, lines of one name, 8-bit letters and pairs that kern, the row
// found is as wide as the widest of all, measured one by one.
TEST_F(AppTest, WidestNameIsFoundAmongManyDifferentNames) {
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i) many.push_back("L" + std::to_string(100000 + i) + "N0000");
    std::vector<std::string> oneWider = many;
    oneWider[3210] = "L103210W0000";
    std::vector<std::string> lines;
    for (const char* name : {"LINE1", "LINE2\xC9\xC9", "LINE3"})
        for (int i = 0; i < 100; ++i) lines.push_back(name);
    const std::vector<std::string> kerned = {"AVAVAVAVAVAV", "AAAAAAAAAAAA", "VVVVVVVVVVVV", "To.Ty.Yo.We,"};
    const std::vector<std::string> cases[] = {many, oneWider, lines, kerned, {"\x80\xFF\xE9"}, {}};
    const QFont font = QApplication::font();
    const QFontMetricsF fm(font);
    const auto width = [&](const std::string& name) {
        return fm.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(name)));
    };
    for (const auto& names : cases) {
        SCOPED_TRACE(names.empty() ? "no rows" : names.front());
        const int row = WidestCp1252Row(font, static_cast<int>(names.size()),
                                        [&](int r) { return std::string_view(names[static_cast<size_t>(r)]); });
        if (names.empty()) {
            EXPECT_EQ(row, -1);
            continue;
        }
        ASSERT_GE(row, 0);
        qreal widest = 0;
        for (const std::string& name : names) widest = std::max(widest, width(name));
        EXPECT_EQ(width(names[static_cast<size_t>(row)]), widest) << names[static_cast<size_t>(row)];
    }
}

TEST_F(AppTest, VerticalLoopShowsVAndZeroRho) {
    auto readings = GenerateReadings(SmallSpec(1, 1, 1));
    readings[0].ReadingFlags |= 0x04;
    readings[0].Rho = 123.0f;
    WriteReadingsFile(Path("v.zel"), readings, kSystemCorvex);
    TabColumn all{};
    for (int id = 0; id < kColumnCount; ++id) all[static_cast<size_t>(id)] = 1;
    TMainFrm& f = Make();
    f.TabColumn_ = all;
    f.BuildColumns();
    Open(Path("v.zel"));
    EXPECT_EQ(f.ModelLabel(), "Corvex");
    EXPECT_EQ(f.ListModel->CellText(0, 1 + kColLoop), "V");
    EXPECT_EQ(f.ListModel->CellText(0, 1 + 59), "0.00");
}

TEST_F(AppTest, CheckBoxTogglesReachTheStoreOncePerDoubleClick) {
    TMainFrm& f = Make();
    WriteReadingsFile(Path("three.zel"), ThreeReadings(), kSystemDravik10);
    Open(Path("three.zel"));
    f.ListModel->setData(f.ListModel->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(f.DataItems.Kept(1));
    EXPECT_EQ(f.SurveyData->Measures[1]->Status, 0);
    EXPECT_EQ(f.StatusPanel(0), "Data :3 / 3");
    // The second click of a double click on the same box is ignored.
    f.CheckColumnClick(1);
    EXPECT_TRUE(f.DataItems.Kept(1));
    host.virtualClock.Advance(2000);
    f.CheckColumnClick(1);
    EXPECT_FALSE(f.DataItems.Kept(1));
    EXPECT_EQ(f.SurveyData->Measures[1]->Status, 1);
    // Another row within the time is a click of its own.
    f.CheckColumnClick(0);
    EXPECT_FALSE(f.DataItems.Kept(0));
    EXPECT_EQ(f.StatusPanel(0), "Data :1 / 3");

    // What is saved is what the list shows.
    host.AnswerFile(Path("out.zel"));
    f.EnregistrerSousClick();
    const auto bytes = ReadWholeFile(Path("out.zel"));
    ASSERT_EQ(bytes.size(), kFileHeaderSize + 3 * kMeasureSize);
    EXPECT_EQ(le::I32(&bytes[kFileHeaderSize]), 1);
    EXPECT_EQ(le::I32(&bytes[kFileHeaderSize + kMeasureSize]), 1);
    EXPECT_EQ(le::I32(&bytes[kFileHeaderSize + 2 * kMeasureSize]), 0);
}

TEST_F(AppTest, KeepIgnoreAndDoubleClickWorkOnSelectedRows) {
    TMainFrm& f = Make();
    WriteReadingsFile(Path("three.zel"), ThreeReadings(), kSystemDravik10);
    Open(Path("three.zel"));
    SelectRows(f, {0, 2});
    f.Uncheck1Click();
    EXPECT_EQ(f.StatusPanel(0), "Data :0 / 3");
    EXPECT_EQ(f.SurveyData->Measures[2]->Status, 1);
    SelectRows(f, {1});
    f.Check1Click();
    EXPECT_EQ(f.StatusPanel(0), "Data :1 / 3");
    SelectRows(f, {0, 1});
    f.TabMesureCLstViewDblClick(f.ListModel->index(0, 0));  // on the check column: nothing
    EXPECT_EQ(f.StatusPanel(0), "Data :1 / 3");
    f.TabMesureCLstViewDblClick(f.ListModel->index(0, 3));
    EXPECT_TRUE(f.DataItems.Kept(0));
    EXPECT_FALSE(f.DataItems.Kept(1));
    EXPECT_EQ(f.SurveyData->Measures[1]->Status, 1);
    EXPECT_FALSE(f.DataSaved);
}

// The kept flags are saved with the readings: every way of changing one leaves the survey unsaved,
// so that quitting or replacing it asks first; a command that changes no flag changes nothing.
TEST_F(AppTest, KeepAndIgnoreAreChangesToSave) {
    WriteReadingsFile(Path("three.zel"), ThreeReadings(), kSystemDravik10);  // the second ignored
    const std::string other = WriteSurvey("other.zel", SmallSpec(1, 2, 1));
    struct Case {
        const char* how;
        std::vector<int> selected;
        std::function<void(TMainFrm&)> act;
        bool changed;
    };
    const auto checkBox = [](TMainFrm& f) { f.CheckColumnClick(0); };
    const auto keep = [](TMainFrm& f) { f.Check1Click(); };
    const auto ignore = [](TMainFrm& f) { f.Uncheck1Click(); };
    const auto popupIgnore = [](TMainFrm& f) { f.PopupIgnore->trigger(); };
    const auto doubleClick = [](TMainFrm& f) { f.TabMesureCLstViewDblClick(f.ListModel->index(1, 2)); };
    const Case cases[] = {
        {"check box", {}, checkBox, true},
        {"ignore selected", {0, 2}, ignore, true},
        {"keep selected", {1}, keep, true},
        {"popup ignore", {2}, popupIgnore, true},
        {"double click", {1}, doubleClick, true},
        {"keep the kept", {0, 2}, keep, false},
        {"ignore the ignored", {1}, popupIgnore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        for (bool quit : {true, false}) {
            TMainFrm& f = Make();
            Open(Path("three.zel"));
            ASSERT_TRUE(f.DataSaved);
            for (int row : c.selected)
                f.TabMesureCLstView->selectionModel()->select(f.ListModel->index(row, 1),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            c.act(f);
            EXPECT_EQ(f.DataSaved, !c.changed);
            host.messages.clear();
            if (quit) {
                if (c.changed) host.Answer(IdYes);  // quit without saving
                EXPECT_TRUE(f.close());
            } else {
                if (c.changed) host.Answer(IdYes);  // replace without saving
                Open(other);
                EXPECT_EQ(f.DataItems.Count(), 2);
            }
            ASSERT_EQ(host.messages.size(), c.changed ? 1u : 0u);
            if (c.changed) {
                EXPECT_EQ(host.messages[0].Caption, "Data not stored");
                EXPECT_EQ(host.messages[0].Buttons, quit ? MsgButtons::YesNo : MsgButtons::YesNoCancel);
            }
            frm.reset();
        }
    }
}

TEST_F(AppTest, DeleteIgnoredDataAsksFirst) {
    TMainFrm& f = Make();
    WriteReadingsFile(Path("three.zel"), ThreeReadings(), kSystemDravik10);
    Open(Path("three.zel"));
    f.CheckColumnClick(0);  // ignore row 1 too
    host.AnswerFile(Path("saved.zel"));
    f.EnregistrerSousClick();
    host.Answer(IdNo);
    f.DeleteUnselectedDataClick();
    EXPECT_EQ(host.messages.back().Text, "Are you sure ?");
    EXPECT_EQ(host.messages.back().Caption, "Delete ignored data (unchecked)");
    EXPECT_EQ(f.DataItems.Count(), 3);
    EXPECT_EQ(f.SurveyData->Measures[0]->Status, 1);
    EXPECT_TRUE(f.DataSaved);

    host.Answer(IdYes);
    f.DeleteUnselectedDataClick();
    EXPECT_EQ(f.DataItems.Count(), 1);
    EXPECT_EQ(f.StatusPanel(0), "Data :1 / 1");
    EXPECT_EQ(f.ListModel->CellText(0, 0), "1");
    EXPECT_FALSE(f.DataSaved);
}

TEST_F(AppTest, DisplayOptionsChooseTheColumns) {
    TMainFrm& f = Make();
    Open(WriteSurvey("a.zel", SmallSpec()));
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TSelectColumnsFrm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Select columns");
        EXPECT_EQ(d->CellText(22), "Yes");
        EXPECT_EQ(d->CellText(23), "No");
        d->ButtonSelectNone->click();
        d->HeaderClick(1 + 36);  // "Date"
        EXPECT_EQ(d->CellText(36), "Yes");
        d->OkBtn->click();
    });
    f.Displayoptions1Click();
    EXPECT_EQ(f.ListModel->columnCount(), 2);
    EXPECT_EQ(f.ListModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Date");
    EXPECT_EQ(f.DataItems.Count(), 3);

    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TSelectColumnsFrm*>(w);
        ASSERT_NE(d, nullptr);
        d->ButtonSelectAll->click();
        d->CancelBtn->click();
    });
    f.Displayoptions1Click();
    EXPECT_EQ(f.ListModel->columnCount(), 2);

    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<TSelectColumnsFrm*>(w);
        ASSERT_NE(d, nullptr);
        d->ButtonSelectNone->click();
        d->OkBtn->click();
    });
    f.Displayoptions1Click();
    EXPECT_EQ(f.ListModel->columnCount(), 1);  // only "#"
    f.close();
    Settings s;
    const QByteArray tab = s.ReadBinary("TabColumn").value_or(QByteArray());
    ASSERT_EQ(tab.size(), 512);
    for (int id = 0; id < kColumnCount; ++id) EXPECT_EQ(le::I32(tab.constData() + 4 * id), 0);
}

TEST_F(AppTest, HelpContexts) {
    TMainFrm& f = Make();
    f.HelpTopics->trigger();
    f.ToolButton111->trigger();
    EXPECT_EQ(helpShown, (std::vector<int>{-1, 1800}));
}

TEST_F(AppTest, WebPagesGoToTheShell) {
    TMainFrm& f = Make();
    f.Homepage1Click();
    f.Productsupport1Click();
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_NE(shell.opened[0], shell.opened[1]);
}

TEST_F(AppTest, SectionCommandsFillThePseudoSectionWindow) {
    TMainFrm& f = Make();
    TPEGraphFrm section(&f);
    f.SetSectionWindow(&section);
    auto showsTheSection = [&](QAction* item) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown = w == &section;
                w->close();
            }
        });
        item->trigger();
        return shown;
    };
    // Without a survey, "Rho pseudo section" and "Z Std" still answer, with an empty section.
    EXPECT_TRUE(showsTheSection(f.ZStd1));
    EXPECT_EQ(section.PESGraph1->GetSubsets(), 0);
    EXPECT_EQ(section.SourceFile, QString());
    EXPECT_EQ(section.Quantity, "Z Std");
    const std::string file = WriteSurvey("a.zel", SmallSpec(2, 10, 10));
    Open(file);
    EXPECT_TRUE(showsTheSection(f.Graph1));
    EXPECT_EQ(section.PESGraph1->GetSubsets(), 10);
    // What a printed page names.
    EXPECT_EQ(section.SourceFile.toStdString(), file);
    EXPECT_EQ(section.Quantity, "In phase section");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(f.Busy());
}

TEST_F(AppTest, MenusCarryTheirCaptionsAndShortcuts) {
    TMainFrm& f = Make();
    auto captions = [](QMenu* m) {
        std::vector<std::string> out;
        for (QAction* a : m->actions())
            if (!a->isSeparator())
                out.push_back(a->text().toStdString() +
                              (a->shortcut().isEmpty() ? "" : " " + a->shortcut().toString().toStdString()));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(captions(f.Fichier1), (V{"Open... F2", "Open last file... F3", "Save as... F4", "Export and save",
                                       "Add...", "Split in files...", "Display options...", "Quit"}));
    EXPECT_EQ(captions(f.ExporterEtEnregistrer), (V{"Ix 1D...", "Geosoft...", "Spreadsheet...", "Spreadsheet separator",
                                                    "Track (pcx5)...", "Track (gpx)..."}));
    EXPECT_EQ(captions(f.Communication1), (V{"Data download", "Communication port", "Norvick"}));
    EXPECT_EQ(captions(f.Rcuprerdesdonnes1), (V{"Dravik..."}));
    EXPECT_EQ(captions(f.CommPort), (V{"COM 1", "COM 2", "COM 3", "COM 4", "USB", "BT"}));
    EXPECT_EQ(captions(f.Processing1),
              (V{"Keep selected data", "Ignore selected data", "Delete ignored data", "Spacing", "Reject separation...",
                 "Select separation...", "Select frequency...", "Reject overload data and null frequency",
                 "Tx-Rx Distance correction...", "In/Out of phase RxTilt correction", "Filtering...",
                 "Phase correction...", "Change name...", "Tx Tilt correction..."}));
    EXPECT_FALSE(f.Processing1->actions().back()->isVisible());
    EXPECT_EQ(captions(f.Voir2), (V{"In phase section F5", "Out of phase section", "View IP OP windows ",
                                    "In phase profile", "Out of phase profile", "Rho pseudo section", "Z Std",
                                    "View Gps track", "View on Google Earth", "Edit comments"}));
    const V help = captions(f.Voir1);
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[0], "Help topics F1");
    EXPECT_EQ(help[2], "About");
    EXPECT_EQ(captions(f.PopupMenu1), (V{"Keep", "Ignore"}));
}

TEST_F(AppTest, WindowIsNeverSmallerThan600By400) {
    TMainFrm& f = Make();
    f.resize(500, 300);
    EXPECT_EQ(f.width(), 600);
    EXPECT_EQ(f.height(), 400);
    f.resize(800, 500);
    EXPECT_EQ(f.width(), 800);
}

// The hourglass is the prompts' to show, as in the calibration program: a window's busy scope reaches them.
TEST_F(AppTest, BusyCursorGoesToThePrompts) {
    TMainFrm& f = Make();
    {
        BusyCursor outer(f);
        BusyCursor inner(f);
        EXPECT_EQ(host.busyDepth, 2);
    }
    EXPECT_EQ(host.busyDepth, 0);
}
