#include "app/InsertGPS.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/SelectGPSPoint.h"
#include "base/Exception.h"
#include "base/Host.h"
#include "base/NumberFormat.h"
#include "base/NumberParse.h"
#include "survey/GpsTrackFile.h"

namespace {
constexpr double kDegToRad = 0.01745329252;

bool Number(const QLineEdit* e, double& v) { return gps::TryStrToFloat(e->text().toStdString(), v); }

QLineEdit* Field(QWidget* parent, const char* text) { return new QLineEdit(text, parent); }
}  // namespace

TInsertGPSFrm::TInsertGPSFrm(QWidget* parent) : QDialog(parent) { Build(); }

TInsertGPSFrm::TInsertGPSFrm(QWidget* owner, const std::string& gpsFileName, Host* host)
    : TInsertGPSFrm(owner, gpsFileName, gps::ReadTrackFile(gpsFileName), host) {}

TInsertGPSFrm::TInsertGPSFrm(QWidget* owner, const std::string& gpsFileName, const gps::TrackFile& track, Host* host)
    : QDialog(owner), host_(host) {
    Build();
    Picker = std::make_unique<TSelectGPSPointFrm>(this, gpsFileName, track);
}

TInsertGPSFrm::~TInsertGPSFrm() = default;

void TInsertGPSFrm::Build() {
    setWindowTitle("Insert GPS data");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    resize(701, 346);
    Edit1 = Field(this, "0");
    Edit2 = Field(this, "0");
    Edit3 = Field(this, "0");
    Edit4 = Field(this, "0");
    Edit5 = Field(this, "0");
    Edit6 = Field(this, "0");
    Edit7 = Field(this, "0");
    Edit8 = Field(this, "0");
    GpsPosEdt = Field(this, "5");
    ElAGPSBtn = new QPushButton("Browse", this);
    ElBGPSBtn = new QPushButton("Browse", this);
    Label20 = new QLabel(this);
    Label22 = new QLabel(this);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn1->setEnabled(false);

    auto electrode = [this](const char* title, QLineEdit* x, QLineEdit* y, QLineEdit* lat, QLineEdit* lon,
                            QPushButton* browse) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        g->addWidget(new QLabel("Electrode position in the array (m) :", box), 0, 0, 1, 4);
        g->addWidget(new QLabel("X", box), 1, 0);
        g->addWidget(x, 1, 1);
        g->addWidget(new QLabel("Y", box), 1, 2);
        g->addWidget(y, 1, 3);
        g->addWidget(new QLabel("Electrode geographical position (+dd.dddddd) : ", box), 2, 0, 1, 4);
        g->addWidget(new QLabel("Latitude :", box), 3, 0);
        g->addWidget(lat, 3, 1);
        g->addWidget(new QLabel("Longitude :", box), 3, 2);
        g->addWidget(lon, 3, 3);
        g->addWidget(browse, 4, 3);
        return box;
    };
    auto* resolution = new QGroupBox("Resolution", this);
    auto* r = new QGridLayout(resolution);
    r->addWidget(new QLabel("Gps positionning error (m):", resolution), 0, 0);
    r->addWidget(GpsPosEdt, 0, 1);
    r->addWidget(new QLabel("Distance between electrodes :", resolution), 1, 0);
    r->addWidget(Label20, 1, 1);
    r->addWidget(new QLabel("GPS distance :", resolution), 2, 0);
    r->addWidget(Label22, 2, 1);
    r->addWidget(BitBtn1, 3, 0);
    r->addWidget(BitBtn2, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(electrode("Reference electrode", Edit1, Edit2, Edit3, Edit4, ElAGPSBtn));
    layout->addWidget(electrode("Direction electrode", Edit5, Edit6, Edit7, Edit8, ElBGPSBtn));
    layout->addWidget(resolution);

    for (QLineEdit* e : {Edit1, Edit2, Edit5, Edit6, GpsPosEdt})
        connect(e, &QLineEdit::textChanged, this, &TInsertGPSFrm::ElectrodeDistanceChange);
    for (QLineEdit* e : {Edit3, Edit4, Edit7, Edit8})
        connect(e, &QLineEdit::textChanged, this, &TInsertGPSFrm::GpsDistanceChange);
    connect(ElAGPSBtn, &QPushButton::clicked, this, &TInsertGPSFrm::ElAGPSBtnClick);
    connect(ElBGPSBtn, &QPushButton::clicked, this, &TInsertGPSFrm::ElBGPSBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TInsertGPSFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TInsertGPSFrm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Edit3->setFocus();
}

void TInsertGPSFrm::Pick(QLineEdit* lat, QLineEdit* lon) {
    if (!Picker) return;
    const int result = execPicker ? execPicker(*Picker) : Picker->exec();
    if (result != QDialog::Accepted) return;
    lat->setText(QString::fromStdString(Picker->Latitude));
    lon->setText(QString::fromStdString(Picker->Longitude));
}

void TInsertGPSFrm::ElAGPSBtnClick() { Pick(Edit3, Edit4); }
void TInsertGPSFrm::ElBGPSBtnClick() { Pick(Edit7, Edit8); }

void TInsertGPSFrm::ElectrodeDistanceChange() {
    double x1 = 0, y1 = 0, x5 = 0, y6 = 0;
    for (auto [edit, v] : {std::pair{Edit1, &x1}, {Edit2, &y1}, {Edit5, &x5}, {Edit6, &y6}}) {
        if (!Number(edit, *v)) {
            if (host_)
                host_->MessageBox(InvalidFloatMessage(edit->text().toStdString()), "Zelmo", MsgButtons::Ok,
                                  MsgIcon::Error);
            return;
        }
    }
    BitBtn1->setEnabled(true);
    const double d = std::sqrt(std::pow(std::fabs(x5 - x1), 2) + std::pow(std::fabs(y6 - y1), 2));
    // Far-off numbers give no whole part worth showing.
    Label20->setText(std::isfinite(d) ? QString::fromStdString(StrPrintf("%.0f", std::trunc(d))) + "m" : QString());
}

void TInsertGPSFrm::GpsDistanceChange() {
    BitBtn1->setEnabled(true);
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    if (!Number(Edit3, lat1) || !Number(Edit4, lon1) || !Number(Edit7, lat2) || !Number(Edit8, lon2)) {
        Label22->setText("");
        return;
    }
    lat1 *= kDegToRad;
    lon1 *= kDegToRad;
    lat2 *= kDegToRad;
    lon2 *= kDegToRad;
    const double s1 = std::sin((lat2 - lat1) / 2), s2 = std::sin((lon2 - lon1) / 2);
    const double a = std::clamp(s1 * s1 + std::cos(lat2) * std::cos(lat1) * s2 * s2, 0.0, 1.0);
    const float d = static_cast<float>(6378137.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)));
    Label22->setText(QString::fromStdString(FormatFloat("0.#", d)) + "m");
}

void TInsertGPSFrm::BitBtn1Click() {
    const QLineEdit* fields[9] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, GpsPosEdt};
    for (size_t k = 0; k < 9; ++k) {
        double v = 0;
        // A value beyond single precision is no more a number here than a word is.
        if (!Number(fields[k], v) || !std::isfinite(static_cast<float>(v))) return;
        Values[k] = static_cast<float>(v);
    }
    accept();
}
