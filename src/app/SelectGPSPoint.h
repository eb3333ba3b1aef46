#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "survey/GpsTrackFile.h"

class QListWidget;
class QPushButton;

// Lists the points of a GPS track file so that the user picks a geographic position.
class TSelectGPSPointFrm : public QDialog {
    Q_OBJECT
public:
    // Reads the file into the list; a number that does not convert raises Exception.
    TSelectGPSPointFrm(QWidget* owner, const std::string& fileName);
    // The same for a file already read.
    TSelectGPSPointFrm(QWidget* owner, const std::string& fileName, const gps::TrackFile& track);

    QListWidget* ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

    std::string FileName;
    int PointCount = 0;
    bool IsGpx = false, IsPcx5 = false;
    std::string Latitude, Longitude;  // the picked texts

public slots:
    void BitBtn1Click();

private:
    std::vector<gps::PickerLine> lines_;
};
