#pragma once
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "survey/GpsTrackFile.h"

class Host;
class QLabel;
class QLineEdit;
class QPushButton;
class TSelectGPSPointFrm;

// Ties the array coordinates to geographic ones through two electrodes, for the topography
// window's GPS elevations.
class TInsertGPSFrm : public QDialog {
    Q_OBJECT
public:
    // The start-up instance: no track file, never shown.
    explicit TInsertGPSFrm(QWidget* parent = nullptr);
    // For one track file; reading its points for the picker may raise Exception. host reports
    // the number failures of the array fields (none shown without one).
    TInsertGPSFrm(QWidget* owner, const std::string& gpsFileName, Host* host);
    // The same for a file already read.
    TInsertGPSFrm(QWidget* owner, const std::string& gpsFileName, const gps::TrackFile& track, Host* host);
    ~TInsertGPSFrm() override;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *GpsPosEdt = nullptr;
    QLabel *Label20 = nullptr, *Label22 = nullptr;
    QPushButton *ElAGPSBtn = nullptr, *ElBGPSBtn = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    std::unique_ptr<TSelectGPSPointFrm> Picker;
    // Shows the picker modally; the real modal loop when empty (tests script it).
    std::function<int(TSelectGPSPointFrm&)> execPicker;

    // After OK: reference X, Y, latitude, longitude; direction X, Y, latitude, longitude; GPS error.
    std::array<float, 9> Values{};
    float RefX() const { return Values[0]; }
    float RefY() const { return Values[1]; }
    float RefLat() const { return Values[2]; }
    float RefLong() const { return Values[3]; }
    float DirX() const { return Values[4]; }
    float DirY() const { return Values[5]; }
    float DirLat() const { return Values[6]; }
    float DirLong() const { return Values[7]; }
    float GpsError() const { return Values[8]; }

public slots:
    void ElAGPSBtnClick();
    void ElBGPSBtnClick();
    void ElectrodeDistanceChange();
    void GpsDistanceChange();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Build();
    void Pick(QLineEdit* lat, QLineEdit* lon);
    Host* host_ = nullptr;
};
