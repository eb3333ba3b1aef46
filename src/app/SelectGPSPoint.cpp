#include "app/SelectGPSPoint.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSelectGPSPointFrm::TSelectGPSPointFrm(QWidget* owner, const std::string& fileName)
    : TSelectGPSPointFrm(owner, fileName, gps::ReadTrackFile(fileName)) {}

TSelectGPSPointFrm::TSelectGPSPointFrm(QWidget* owner, const std::string& fileName, const gps::TrackFile& track)
    : QDialog(owner), FileName(fileName), lines_(track.Picker) {
    setWindowTitle("Select GPS Point");
    resize(713, 471);
    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The lines are columns of fixed width (PCX5 fields, GPX positions): keep them aligned.
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TSelectGPSPointFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TSelectGPSPointFrm::BitBtn1Click);

    const gps::TrackKind kind = gps::TrackKindOf(fileName);
    IsGpx = kind == gps::TrackKind::Gpx;
    IsPcx5 = kind == gps::TrackKind::Pcx5;
    PointCount = track.PointCount;
    // A GPX file is UTF-8 by then; PCX5 lines are the file's 8-bit text.
    for (const gps::PickerLine& line : lines_) {
        const auto size = static_cast<qsizetype>(line.Text.size());
        ListBox1->addItem(IsGpx ? QString::fromUtf8(line.Text.data(), size)
                                : QString::fromLatin1(line.Text.data(), size));
    }
}

void TSelectGPSPointFrm::BitBtn1Click() {
    const QListWidgetItem* item = ListBox1->currentItem();
    const int row = ListBox1->currentRow();
    if (!item || !item->isSelected() || row < 0 || static_cast<size_t>(row) >= lines_.size()) return;
    const gps::PickerLine& line = lines_[static_cast<size_t>(row)];
    if (!line.HasPosition) return;
    Latitude = line.Latitude;
    Longitude = line.Longitude;
    accept();
}
