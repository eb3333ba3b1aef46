#include "app/topography.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/ColumnFit.h"
#include "app/InsertGPS.h"
#include "app/Prompts.h"
#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "base/NumberParse.h"
#include "chart/line/LineChart.h"
#include "survey/GpsTrackFile.h"
#include "survey/TrackElevations.h"

namespace {
constexpr int kHelpContext = 1700;
}  // namespace

TTopographyFrm::TTopographyFrm(int count, std::vector<TSpacing>& nodes, const Services& services, QWidget* owner)
    : QDialog(owner), count_(std::clamp(count, 0, static_cast<int>(nodes.size()))), nodes_(nodes), services_(services) {
    setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QApplication::applicationName()
                                                                    : QApplication::applicationDisplayName());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    resize(758, 473);

    StringGrid1 = new QTableWidget(count_, 3, this);
    StringGrid1->setHorizontalHeaderLabels({"X spacing", "Y spacing", "Z spacing"});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(21);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int r = 0; r < count_; ++r) {
        const TSpacing& n = nodes_[static_cast<size_t>(r)];
        const float v[3] = {n.X, n.Y, n.Z};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(StrPrintf("%.2f", static_cast<double>(v[c]))));
            if (c == 2) shownZ_.push_back(item->text());
            if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            StringGrid1->setItem(r, c, item);
        }
    }
    Chart1 = new TLineChart(this);
    Chart1->TitleVisible = false;
    Chart1->LeftAxis().ValueFormat = "##0.##";
    Chart1->BottomAxis().ValueFormat = "##0.##";
    InsertGPSData = new QPushButton("Insert GPS data", this);
    Interpolation = new QPushButton("Interpolation", this);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn3 = new QPushButton("Help", this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {InsertGPSData, Interpolation}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
    auto* top = new QHBoxLayout;
    top->addWidget(StringGrid1);
    top->addWidget(Chart1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addWidget(ProgressBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TTopographyFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TTopographyFrm::BitBtn3Click);
    connect(Interpolation, &QPushButton::clicked, this, &TTopographyFrm::InterpolationClick);
    connect(InsertGPSData, &QPushButton::clicked, this, &TTopographyFrm::InsertGPSDataClick);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TTopographyFrm::StringGrid1Click);
    connect(StringGrid1, &QTableWidget::cellChanged, this, &TTopographyFrm::FitGrid);
    connect(StringGrid1, &QTableWidget::cellChanged, this, &TTopographyFrm::StringGrid1Click);
    FitGrid();
    DrawChart();
}

TTopographyFrm::~TTopographyFrm() = default;

int TTopographyFrm::Exec() { return exec(); }

void TTopographyFrm::Report(const std::string& text) {
    if (services_.host) services_.host->MessageBox(text, windowTitle().toStdString(), MsgButtons::Ok, MsgIcon::Error);
}

double TTopographyFrm::Cell(int row, int column) const {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return gps::StrToFloat(item ? item->text().toStdString() : std::string());
}

void TTopographyFrm::SetZ(int row, const std::string& text) {
    QSignalBlocker block(StringGrid1);
    StringGrid1->item(row, 2)->setText(QString::fromStdString(text));
}

// Every cell as a number, or a message naming the first that is not one.
bool TTopographyFrm::ReadGrid(std::vector<TSpacing>& rows) {
    rows.assign(static_cast<size_t>(count_), TSpacing{});
    for (int r = 0; r < count_; ++r) {
        try {
            rows[static_cast<size_t>(r)] = {static_cast<float>(Cell(r, 0)), static_cast<float>(Cell(r, 1)),
                                            static_cast<float>(Cell(r, 2))};
        } catch (const Exception& e) {
            Report(e.Message() + " (row " + std::to_string(r + 1) + ")");
            return false;
        }
        const TSpacing& n = rows[static_cast<size_t>(r)];
        if (!std::isfinite(n.X) || !std::isfinite(n.Y) || !std::isfinite(n.Z)) {
            Report(InvalidFloatMessage(StringGrid1->item(r, 2)->text().toStdString()) + " (row " +
                   std::to_string(r + 1) + ")");
            return false;
        }
    }
    return true;
}

void TTopographyFrm::BitBtn1Click() {
    if (matching_) return;
    // All or nothing: a bad cell keeps the window open and the nodes as they were.
    std::vector<TSpacing> rows;
    if (!ReadGrid(rows)) return;
    // X and Y stay the nodes' own values: the cells show them rounded, and the readings are
    // matched to their node by those values. An untouched Z keeps its full precision too.
    for (int r = 0; r < count_; ++r) {
        TSpacing& node = nodes_[static_cast<size_t>(r)];
        if (StringGrid1->item(r, 2)->text() != shownZ_[static_cast<size_t>(r)]) node.Z = rows[static_cast<size_t>(r)].Z;
    }
    accept();
}

void TTopographyFrm::reject() {
    if (matching_) {
        stopMatching_ = true;
        return;
    }
    QDialog::reject();
}

void TTopographyFrm::BitBtn3Click() {
    if (services_.showHelp) services_.showHelp(kHelpContext);
}

void TTopographyFrm::StringGrid1Click() { DrawChart(); }

void TTopographyFrm::FitGrid() {
    // Each column as wide as its widest value (the 15 digits of a GPS elevation, a projected
    // northing), and the grid as wide as its columns.
    int width = 0;
    for (int c = 0; c < 3; ++c) {
        FitColumn(StringGrid1, c, 65);
        width += StringGrid1->columnWidth(c);
    }
    StringGrid1->setFixedWidth(width + StringGrid1->verticalScrollBar()->sizeHint().width() +
                               2 * StringGrid1->frameWidth());
}

void TTopographyFrm::DrawChart() {
    Chart1->LeftAxis().Automatic = true;
    Chart1->DeleteAllSeries();
    std::vector<TSpacing> rows;
    if (!ReadGrid(rows)) return;
    float last = -1000000.0f;
    int current = -1;
    for (int r = 0; r < count_; ++r) {
        const TSpacing& n = rows[static_cast<size_t>(r)];
        // The first row always opens a line, whatever its Y.
        if (current < 0 || n.Y > last) {
            TChartSeries s;
            s.Style = TChartSeries::FastLine;
            s.Color = current < 0 ? QColor(Qt::blue) : TLineChart::SeriesColor(Chart1->SeriesCount());
            s.LineStyle = TLineChart::SeriesLineStyle(Chart1->SeriesCount());
            s.Title = "Y = " + StringGrid1->item(r, 1)->text();
            current = Chart1->AddSeries(s);
            last = n.Y;
        }
        Chart1->Series(current).AddXY(n.X, n.Z);
    }
    Chart1->ComputeAxes();
    const double min = Chart1->LeftAxis().Minimum(), max = Chart1->LeftAxis().Maximum();
    double newMin, newMax;
    if (std::fabs(min) <= 0.01)
        newMin = -0.5;
    else if (min * 0.1 > 10)
        newMin = min - 10;
    else
        newMin = min - (max - min) * 0.05;
    if (std::fabs(max) <= 0.01)
        newMax = 0.5;
    else if (max * 0.1 > 10)
        newMax = max + 10;
    else
        newMax = max + (max - newMin) * 0.05;
    Chart1->LeftAxis().SetMinMax(newMin, newMax);
    Chart1->update();
}

void TTopographyFrm::InterpolationClick() {
    if (matching_) return;
    std::vector<TSpacing> rows;
    if (!ReadGrid(rows)) return;
    const std::vector<std::optional<double>> z = gps::InterpolateUnknownElevations(rows);
    for (size_t k = 0; k < z.size(); ++k)
        if (z[k]) SetZ(static_cast<int>(k), StrPrintf("%.2f", *z[k]));
    FitGrid();
    DrawChart();
}

void TTopographyFrm::InsertGPSDataClick() {
    if (matching_) return;
    std::string fileName;
    if (!services_.files ||
        !services_.files->OpenFile(QDir::currentPath().toStdString(),
                                   "Track pcx5,gpx format (*.trk,*.gpx)|*.trk;*.gpx|All (*.*)|*.*", fileName))
        return;
    try {
        InsertGps(fileName);
    } catch (const Exception& e) {
        Report(e.Message());
    }
    ProgressBar1->setValue(0);
    FitGrid();
    DrawChart();
}

namespace {
// What the reading left out or stopped at, one line each, for the message that follows it.
std::string ReadNotes(const gps::TrackFile& track) {
    std::string notes;
    if (track.Skipped == 1) notes += "\n1 GPS point was skipped: its position is not a valid number or out of range";
    if (track.Skipped > 1)
        notes += StrPrintf("\n%d GPS points were skipped: their position is not a valid number or out of range",
                           track.Skipped);
    if (!track.Problem.empty()) notes += "\n" + track.Problem;
    return notes;
}
}  // namespace

void TTopographyFrm::InsertGps(const std::string& fileName) {
    const gps::TrackFile track = gps::ReadTrackFile(fileName);
    if (track.Points.empty()) {
        if (services_.host)
            services_.host->MessageBox("Valid GPS value not found" + ReadNotes(track), windowTitle().toStdString(),
                                       MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    std::vector<TSpacing> rows;
    if (!ReadGrid(rows) || count_ == 0) return;
    TInsertGPSFrm dialog(this, fileName, track, services_.host);
    const TSpacing& first = rows.front();
    const TSpacing& lastRow = rows.back();
    dialog.Edit1->setText(StringGrid1->item(0, 0)->text());
    dialog.Edit2->setText(StringGrid1->item(0, 1)->text());
    dialog.Edit5->setText(StringGrid1->item(count_ - 1, 0)->text());
    dialog.Edit6->setText(StringGrid1->item(count_ - 1, 1)->text());
    const double span = std::hypot(static_cast<double>(lastRow.X) - first.X, static_cast<double>(lastRow.Y) - first.Y);
    dialog.Label20->setText(QString::fromStdString(StrPrintf("%.0f", std::trunc(span))) + "m");
    const int result = services_.execInsertGps ? services_.execInsertGps(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;

    const int matched = MatchTrack(track.Points, dialog);
    if (matched < 0 || !services_.host) return;
    const std::string summary =
        StrPrintf("%zu GPS points read, %d of %d rows got an elevation", track.Points.size(), matched, count_) +
        ReadNotes(track);
    services_.host->MessageBox(summary, windowTitle().toStdString(), MsgButtons::Ok, MsgIcon::Information);
}

void TTopographyFrm::SetMatching(bool on) {
    matching_ = on;
    stopMatching_ = false;
    for (QPushButton* b : {InsertGPSData, Interpolation, BitBtn1}) b->setEnabled(!on);
    if (on) editTriggers_ = StringGrid1->editTriggers().toInt();
    StringGrid1->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditTriggers::fromInt(editTriggers_));
}

int TTopographyFrm::MatchTrack(const std::vector<gps::TrackPoint>& points, const TInsertGPSFrm& dialog) {
    ProgressBar1->setMaximum(count_);
    const gps::GridPlacement placement{dialog.RefX(),   dialog.RefY(),    dialog.DirX(),
                                       dialog.DirY(),   dialog.RefLat(),  dialog.RefLong(),
                                       dialog.DirLat(), dialog.DirLong(), dialog.GpsError()};
    // The nodes' own positions: the cells show them rounded.
    const std::vector<TSpacing> nodes(nodes_.begin(), nodes_.begin() + count_);

    std::vector<QString> before;
    for (int r = 0; r < count_; ++r) before.push_back(StringGrid1->item(r, 2)->text());
    SetMatching(true);
    int matchedRows = 0;
    gps::MatchTrackElevations(points, nodes, placement, [&](int r, std::optional<float> elevation) {
        if (elevation) {
            SetZ(r, StrPrintf("%.15g", static_cast<double>(*elevation)));
            ++matchedRows;
        }
        ProgressBar1->setValue(r + 1);
        if (services_.host)
            services_.host->ProcessMessages();
        else
            QApplication::processEvents();
        return !stopMatching_;
    });
    const bool stopped = stopMatching_;
    SetMatching(false);
    if (!stopped) return matchedRows;
    // Stopped: nothing half-done stays in the grid.
    for (int r = 0; r < count_; ++r) SetZ(r, before[static_cast<size_t>(r)].toStdString());
    return -1;
}
