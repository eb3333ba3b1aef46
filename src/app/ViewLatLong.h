#pragma once
#include <QDialog>

class RowList;
class TCorvex;
class TLineChart;

// The GPS positions of the kept readings, longitude across and latitude up, as stored
// (ddmm.mmmm). Created at start-up, shown beside the main window.
class TViewLatLongFrm : public QDialog {
    Q_OBJECT
public:
    explicit TViewLatLongFrm(QWidget* parent = nullptr);
    TLineChart* Chart1 = nullptr;
    // Replaces the points by those of the kept readings that carry a position.
    void Fill(const TCorvex& store, const RowList& rows);
};
