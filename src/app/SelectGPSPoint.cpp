#include "app/SelectGPSPoint.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "survey/GpsTrackFile.h"

namespace {
QString FromLatin1(const std::string& s8) { return QString::fromLatin1(s8.data(), static_cast<qsizetype>(s8.size())); }
}  // namespace

TSelectGPSPointFrm::TSelectGPSPointFrm(QWidget* owner, const std::string& fileName)
    : QDialog(owner), FileName(fileName) {
    setWindowTitle("Select GPS Point");
    resize(713, 471);
    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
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
    std::vector<std::string> lines;
    if (kind == gps::TrackKind::None || !gps::ReadLines(fileName, lines)) return;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        const bool point = IsGpx ? (line.find("<wpt lat=\"") != std::string::npos ||
                                    line.find("<trkpt lat=\"") != std::string::npos)
                                 : (line[0] == 'T' || line[0] == 'W');
        if (point) ++PointCount;
    }
    // File texts are 8-bit; a GPX file is UTF-8 by its declaration.
    for (const std::string& line : gps::PickerLines(kind, lines))
        ListBox1->addItem(IsGpx ? QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())) : FromLatin1(line));
}

void TSelectGPSPointFrm::BitBtn1Click() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected()) return;
    const QString text = item->text();
    const std::string line = IsGpx ? text.toStdString() : text.toLatin1().toStdString();
    std::string lat, lon;
    if (!gps::PickPosition(IsGpx ? gps::TrackKind::Gpx : IsPcx5 ? gps::TrackKind::Pcx5 : gps::TrackKind::None, line,
                           lat, lon))
        return;
    Latitude = lat;
    Longitude = lon;
    accept();
}
