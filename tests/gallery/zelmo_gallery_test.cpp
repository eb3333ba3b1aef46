// Every window, view and dialog of Zelmo at its default size with the sample survey, as pictures in
// the gallery folder, each run through the window checks.
#include <QComboBox>
#include <QGroupBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>
#include <sys/stat.h>

#include "app_support.h"
#include "window_checks.h"
#include "app/AxisMinMax.h"
#include "app/DravikFrm.h"
#include "app/Export.h"
#include "app/InsertGPS.h"
#include "app/Prompts.h"
#include "app/RejectNode.h"
#include "app/ReplaceNode.h"
#include "app/RhoGraph.h"
#include "app/SelCol.h"
#include "app/SelectGPSPoint.h"
#include "app/ViewIp.h"
#include "app/ViewLatLong.h"
#include "app/about.h"
#include "app/filter.h"
#include "app/incrementspacing.h"
#include "app/report.h"
#include "app/selectFrequency.h"
#include "app/topography.h"
#include "app/viewgraph.h"
#include "chart/line/LineChart.h"
#include "link/Dravik.h"
#include "survey/Columns.h"
#include "support/FifoSink.h"

using namespace gallery;

namespace {

const std::string kSample = std::string(ZELMO_SOURCE_DIR) + "/samples/sample.zel";

void Expose(QWidget& w) {
    if (!w.isVisible()) w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
}

// Shows the window as it is, writes its picture, and runs the checks on it.
QStringList Picture(QWidget& w, const QString& name) {
    Expose(w);
    EXPECT_FALSE(Shoot(&w, name).isEmpty()) << name.toStdString();
    return AllFaults(&w);
}

class Gallery : public AppTest {
protected:
    TMainFrm& Sample() {
        TMainFrm& f = Make();
        f.SetStartFile(kSample);
        Expose(f);
        EXPECT_EQ(f.DataItems.Count(), 800);
        return f;
    }
    // The header faults of the list scrolled page by page across every column.
    QStringList HeaderFaultsAcross(QTableView* list) {
        QStringList faults;
        QScrollBar* bar = list->horizontalScrollBar();
        for (int v = 0;; v += std::max(1, bar->pageStep())) {
            bar->setValue(std::min(v, bar->maximum()));
            QCoreApplication::processEvents();
            faults += DuplicateHeaders(list) + TextOverflows(list->horizontalHeader());
            if (v >= bar->maximum()) break;
        }
        bar->setValue(0);
        faults.removeDuplicates();
        return faults;
    }
};

}  // namespace

TEST_F(Gallery, MainWindow) {
    TMainFrm& f = Sample();
    EXPECT_EQ(f.size(), QSize(969, 645) + QSize(0, 0)) << "default client size";
    EXPECT_EQ(Picture(f, "zelmo_main_window"), QStringList());
    EXPECT_EQ(HeaderFaultsAcross(f.TabMesureCLstView), QStringList());

    // Rows selected: the header draws its captions in bold, and they must still read whole.
    f.TabMesureCLstView->selectRow(3);
    f.TabMesureCLstView->selectionModel()->select(
        QItemSelection(f.ListModel->index(4, 0), f.ListModel->index(9, f.ListModel->columnCount() - 1)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(Picture(f, "zelmo_main_window_selected_rows"), QStringList());
    EXPECT_EQ(HeaderFaultsAcross(f.TabMesureCLstView), QStringList());
    f.TabMesureCLstView->clearSelection();

    // Every column shown, scrolled to the mGamma, tilt and phase columns.
    f.TabColumn_.fill(0);
    for (int id = 0; id < kColumnCount; ++id) f.TabColumn_[static_cast<size_t>(id)] = 1;
    f.BuildColumns();
    f.RebuildList(false);
    EXPECT_EQ(HeaderFaultsAcross(f.TabMesureCLstView), QStringList());
    f.TabMesureCLstView->horizontalScrollBar()->setValue(f.TabMesureCLstView->columnViewportPosition(40));
    EXPECT_EQ(Picture(f, "zelmo_main_window_all_columns"), QStringList());

    // Widened, the model label stays between the buttons and "Help topics".
    f.resize(1800, 700);
    EXPECT_EQ(Picture(f, "zelmo_main_window_wide"), QStringList());
    // At the smallest size the window allows, the tool bar may overflow but nothing overlaps.
    f.resize(f.minimumSize());
    Expose(f);
    EXPECT_EQ(SiblingOverlaps(&f), QStringList());
}

// The 64000 readings of a large survey scrolled to their end: the row numbers of five digits read whole.
TEST_F(Gallery, MainWindowAtTheEndOfALargeSurvey) {
    TMainFrm& f = Make();
    Expose(f);
    Open(WriteSurvey("large.zel", SurveySpec::Large()));
    ASSERT_EQ(f.DataItems.Count(), 64000);
    f.TabMesureCLstView->scrollToBottom();
    EXPECT_EQ(Picture(f, "zelmo_main_window_large_survey_end"), QStringList());
}

// Line names of the 12 characters the instrument allows read whole in the Name column.
TEST_F(Gallery, MainWindowWithLongLineNames) {
    auto readings = GenerateReadings(SmallSpec(4, 10, 2));
    const char* const names[] = {"LINE12CHARSX", "MWMWMWMWMWMW", "L100N-ST0025", "WEST ZONE 12"};
    for (size_t i = 0; i < readings.size(); ++i) {
        std::memset(readings[i].Name, 0, sizeof readings[i].Name);
        std::memcpy(readings[i].Name, names[i / 20], 12);
    }
    WriteReadingsFile(Path("names.zel"), readings, kSystemDravik10);
    TMainFrm& f = Make();
    Expose(f);
    Open(Path("names.zel"));
    EXPECT_EQ(Picture(f, "zelmo_main_window_long_names"), QStringList());
}

TEST_F(Gallery, ProfileWindows) {
    TMainFrm& f = Sample();
    int shown = 0;
    f.execProfile = [&](TViewGraphFrm& w) {
        static const char* names[] = {"zelmo_profile_column_hz_ip", "zelmo_profile_in_phase",
                                      "zelmo_profile_out_of_phase"};
        EXPECT_EQ(Picture(w, names[shown]), QStringList()) << names[shown];
        // Every line of the series list reads whole.
        EXPECT_FALSE(w.CheckListBox1->horizontalScrollBar()->isVisible()) << names[shown];
        if (shown == 0) {
            // The axis dialog of a click on the left axis.
            TAxisMinMaxFrm axis(&w);
            axis.setWindowTitle(w.Chart1->LeftAxis().Title);
            EXPECT_EQ(Picture(axis, "zelmo_axis_min_max"), QStringList());
        }
        ++shown;
    };
    f.TabMesureCLstViewColumnClick(10);  // "HZ Ip(%)"
    f.InPhaseProfileClick(0);
    f.InPhaseProfileClick(1);
    EXPECT_EQ(shown, 3);
}

TEST_F(Gallery, SoundingAndTrackWindows) {
    TMainFrm& f = Sample();
    f.ViewIPwindows1Click();
    f.TabMesureCLstView->selectRow(24);
    ASSERT_TRUE(f.ViewIpFrm);
    EXPECT_EQ(Picture(*f.ViewIpFrm, "zelmo_view_ip_op"), QStringList());
    f.ViewIpFrm->close();

    f.ViewLatLong1Click();
    ASSERT_TRUE(f.ViewLatLongFrm && f.ViewLatLongFrm->isVisible());
    EXPECT_EQ(Picture(*f.ViewLatLongFrm, "zelmo_view_gps_track"), QStringList());
    f.ViewLatLongFrm->close();
}

// The sounding window before a reading is chosen, and Print's message over it.
TEST_F(Gallery, SoundingWindowWithNoSoundingChosen) {
    TMainFrm& f = Sample();
    f.ViewIPwindows1Click();
    ASSERT_TRUE(f.ViewIpFrm);
    TViewIpFrm& w = *f.ViewIpFrm;
    EXPECT_EQ(Picture(w, "zelmo_view_ip_none_chosen"), QStringList());
    w.prompts = nullptr;  // the real message box
    bool shot = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->parentWidget(), &w);
        EXPECT_FALSE(Shoot(box, "zelmo_view_ip_none_chosen_message").isEmpty());
        shot = true;
        box->close();
    });
    w.Button1Click();
    EXPECT_TRUE(shot);
    w.close();
}

TEST_F(Gallery, SectionWindow) {
    TMainFrm& f = Sample();
    TPEGraphFrm section(&f);
    f.SetSectionWindow(&section);
    ModalWaiter modal;
    modal.Then([](QWidget* w) {
        EXPECT_EQ(Picture(*w, "zelmo_section_in_phase"), QStringList());
        w->close();
    });
    f.SectionClick(0);
    EXPECT_TRUE(modal.Done());
}

TEST_F(Gallery, TopographyWindowOfTwentyLines) {
    std::vector<TSpacing> nodes;
    for (int line = 0; line < 20; ++line)
        for (int x = 0; x < 12; ++x)
            nodes.push_back({static_cast<float>(x * 10), static_cast<float>(line * 25),
                             static_cast<float>(100 + line * 2 + (x % 4) * 3)});
    TTopographyFrm w(static_cast<int>(nodes.size()), nodes, {}, nullptr);
    EXPECT_EQ(Picture(w, "zelmo_topography_20_lines"), QStringList());
}

// Elevations as "Insert GPS data" writes them (15 significant digits) on stations given in projected
// coordinates: every value reads whole.
TEST_F(Gallery, TopographyWindowWithGpsElevations) {
    std::vector<TSpacing> nodes;
    for (int line = 0; line < 3; ++line)
        for (int x = 0; x < 12; ++x)
            nodes.push_back({static_cast<float>(650000 + x * 25), static_cast<float>(5000000 + line * 100), 0.0f});
    TTopographyFrm w(static_cast<int>(nodes.size()), nodes, {}, nullptr);
    for (int r = 0; r < w.StringGrid1->rowCount(); ++r)
        w.StringGrid1->item(r, 2)->setText(
            QString::number(static_cast<double>(25.28f + 0.37f * static_cast<float>(r % 12)), 'g', 15));
    EXPECT_EQ(Picture(w, "zelmo_topography_gps_elevations"), QStringList());
}

TEST_F(Gallery, ParameterDialogs) {
    TabColumn columns = DefaultTabColumn();
    TSelectColumnsFrm selCol(columns);
    EXPECT_EQ(Picture(selCol, "zelmo_select_columns"), QStringList());

    TReplaceNodeFrm replace(nullptr);
    EXPECT_EQ(Picture(replace, "zelmo_replace_node"), QStringList());
    // Each of X, Y and Z stands over its own box.
    for (QLineEdit* edit :
         {replace.XLblx, replace.YLblx, replace.ZLblx, replace.X1Lblx, replace.Y1Lblx, replace.Z1Lblx}) {
        QLabel* caption = nullptr;
        for (auto* l : edit->parentWidget()->findChildren<QLabel*>())
            if (l->geometry().bottom() < edit->geometry().top() && l->x() == edit->x()) caption = l;
        ASSERT_TRUE(caption) << edit->objectName().toStdString();
        EXPECT_EQ(caption->text().left(1), edit == replace.XLblx || edit == replace.X1Lblx   ? "X"
                                           : edit == replace.YLblx || edit == replace.Y1Lblx ? "Y"
                                                                                             : "Z");
    }
    TRejectNodeFrm reject(nullptr, host);
    EXPECT_EQ(Picture(reject, "zelmo_reject_node"), QStringList());
    TSpacing values{};
    TIncrementSpacingFrm increment(nullptr, &values, host);
    EXPECT_EQ(Picture(increment, "zelmo_modify_spacing"), QStringList());
    TFilterLimits limits{};
    TFilterFrm filter(nullptr, &limits);
    EXPECT_EQ(Picture(filter, "zelmo_filtering"), QStringList());

    TSelectFrequencyFrm frequency;
    EXPECT_EQ(Picture(frequency, "zelmo_select_frequency"), QStringList());
    frequency.close();
    // As "Tx-Rx Distance correction..." shows it: one frequency and the true in-phase value.
    frequency.SelectOneFrequencyRB->show();
    frequency.FreqGb->hide();
    frequency.TrueInPhaseGb->show();
    EXPECT_EQ(Picture(frequency, "zelmo_select_frequency_tx_rx_distance"), QStringList());

    TExportFrm exportFrm;
    for (const char* s : {"10", "20", "40"}) exportFrm.SeparationCb->addItem(s);
    EXPECT_EQ(Picture(exportFrm, "zelmo_export_ix1d"), QStringList());
}

TEST_F(Gallery, ReportAboutAndGpsDialogs) {
    char comment[kCommentSize] = "Sample survey: 2 lines, 40 stations, 10 frequencies";
    TReportFrm report(nullptr, kCommentSize, comment);
    EXPECT_EQ(Picture(report, "zelmo_edit_comments"), QStringList());
    TAboutBoxFrm about;
    EXPECT_EQ(Picture(about, "zelmo_about"), QStringList());
    TInsertGPSFrm insert(nullptr, std::string(ZELMO_TEST_DATA) + "/gps/track.trk", &host);
    EXPECT_EQ(Picture(insert, "zelmo_insert_gps"), QStringList());
    TSelectGPSPointFrm pick(nullptr, std::string(ZELMO_TEST_DATA) + "/gps/track.trk");
    EXPECT_EQ(Picture(pick, "zelmo_select_gps_point"), QStringList());
}

TEST_F(Gallery, DownloadDialog) {
    for (bool usb : {false, true}) {
        TDravik store(host);
        TDravikFrm d(nullptr, host, "", usb, usb ? 99 : 1, &store, MakeRealPort, {});
        const QString name = usb ? "zelmo_download_usb" : "zelmo_download_rs232";
        EXPECT_EQ(Picture(d, name), QStringList());
        // The status text of a transfer does not widen the dialog.
        const QSize before = d.size();
        d.SetStatus(
            "Connected to DRAVIK 10 receiver, serial number 000123, firmware 4.02 of 2026-11-30, at 115200 Bds");
        QCoreApplication::processEvents();
        EXPECT_EQ(d.size().width(), before.width());
        EXPECT_EQ(Picture(d, name + "_status"), QStringList());
        // The wake-up, with its attempt and the time it may still take; the transfer's controls off.
        d.SetStatus(SyncAttemptText(3, 20, 91800));
        d.ProgressBarXPro->setRange(0, 20);
        d.ProgressBarXPro->setValue(2);
        d.OkBtn->setEnabled(false);
        d.GBconfiguration->setEnabled(false);
        EXPECT_EQ(Picture(d, name + "_synchronizing"), QStringList());
    }
}

TEST_F(Gallery, Prompts) {
    QWidget owner;
    owner.resize(969, 645);
    QtPrompts prompts(&owner);
    WhenModal([](QWidget* w) {
        EXPECT_EQ(Picture(*w, "zelmo_prompt_message"), QStringList());
        EXPECT_GE(w->width(), 300);
        w->close();
    });
    prompts.MessageBox("Are you sure ?", "Delete ignored data (unchecked)", MsgButtons::YesNo, MsgIcon::Warning);
    WhenModal([](QWidget* w) {
        EXPECT_EQ(Picture(*w, "zelmo_prompt_input"), QStringList());
        EXPECT_GE(w->width(), 300);
        w->close();
    });
    std::string value = "L1";
    prompts.InputQuery("Change name", "New name :", value);
    WhenModal([](QWidget* w) {
        EXPECT_EQ(Picture(*w, "zelmo_open_dialog"), QStringList());
        // The filter reads once: the description, then the patterns.
        auto* types = w->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(types);
        EXPECT_EQ(types->itemText(0), "Zelmo (*.zel *.dvk)");
        w->close();
    });
    std::string name;
    prompts.OpenFile(dir.path().toStdString(), "Zelmo  (*.zel,*.dvk)|*.zel;*.dvk", name);
    // "Open last file..." of a name that is not UTF-8: shown with U+FFFD, and Open is live.
    const std::string lastFile = "relev\xE9 ouest.zel";
    WriteWholeFile(Path(lastFile), "x", 1);
    WhenModal([](QWidget* w) {
        EXPECT_EQ(Picture(*w, "zelmo_open_dialog_last_file_not_utf8"), QStringList());
        w->close();
    });
    name = lastFile;
    prompts.OpenFile(dir.path().toStdString(), "Zelmo  (*.zel,*.dvk)|*.zel;*.dvk", name);
    // The question before unsaved readings are replaced; Cancel is its default.
    WhenModal([](QWidget* w) {
        EXPECT_EQ(Picture(*w, "zelmo_prompt_replace_unsaved"), QStringList());
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel));
        w->close();
    });
    prompts.MessageBox(
        "The data shown have not been saved.\nReplace them without saving ?\n\n"
        "Yes: replace them.\nNo: save them first.\nCancel: keep them.",
        "Data not stored", MsgButtons::YesNoCancel, MsgIcon::Warning);
    // The print dialog of every Print command, on a machine without a printer: a PDF file.
    WhenModal([](QWidget* w) {
        EXPECT_EQ(Picture(*w, "zelmo_print_dialog"), QStringList());
        w->close();
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/Zelmo.pdf");
    prompts.PrintSetup(printer);
    // A FIFO typed as the PDF: refused over the dialog, which stays open.
    const std::string fifo = Path("pipe.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const FifoSink sink(fifo);
    WhenModal([&](QWidget* w) {
        auto* file = w->findChild<QLineEdit*>("filename");
        ASSERT_TRUE(file);
        file->setText(QString::fromStdString(fifo));
        WhenModal([](QWidget* box) {
            EXPECT_EQ(Picture(*box, "zelmo_print_dialog_refuses_fifo"), QStringList());
            box->close();
        });
        QTest::keyClick(file, Qt::Key_Return);
        w->close();
    });
    prompts.PrintSetup(printer);
}
