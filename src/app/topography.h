#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "base/Host.h"
#include "survey/GpsTrackFile.h"
#include "survey/Tools.h"

class Prompts;
using FileDialogs = Prompts;
class QTableWidget;
class QPushButton;
class QProgressBar;
class TLineChart;
class TInsertGPSFrm;

// Elevation editor of the survey's distinct stations. The node array is the caller's; it is
// written only on OK.
class TTopographyFrm : public QDialog {
    Q_OBJECT
public:
    // What the window reaches outside itself: prompts and messages, the track file choice, help.
    struct Services {
        Host* host = nullptr;          // messages ("Valid GPS value not found", number failures)
        FileDialogs* files = nullptr;  // the track file choice
        std::function<void(int context)> showHelp;
        // Shows the insert-GPS dialog modally; the real modal loop when empty (tests script it).
        std::function<int(TInsertGPSFrm&)> execInsertGps;
    };
    TTopographyFrm(int count, std::vector<TSpacing>& nodes, const Services& services, QWidget* owner = nullptr);
    ~TTopographyFrm() override;

    // Shows the window modally: QDialog::Accepted after OK (the nodes are then written), else
    // QDialog::Rejected with the nodes untouched.
    int Exec();

    // The controls, under the form's names.
    QTableWidget* StringGrid1 = nullptr;
    TLineChart* Chart1 = nullptr;
    QPushButton *InsertGPSData = nullptr, *Interpolation = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr,
                *BitBtn3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

public slots:
    void BitBtn1Click();
    void BitBtn3Click();
    void StringGrid1Click();
    void InterpolationClick();
    void InsertGPSDataClick();
    void DrawChart();
    // While the GPS matching fills the grid, Cancel and closing stop it instead.
    void reject() override;

private:
    void Report(const std::string& text);
    double Cell(int row, int column) const;
    void SetZ(int row, const std::string& text);
    void FitGrid();
    bool ReadGrid(std::vector<TSpacing>& rows);
    void InsertGps(const std::string& fileName);
    // The rows that got an elevation, or -1 when the user stopped the matching.
    int MatchTrack(const std::vector<gps::TrackPoint>& points, const TInsertGPSFrm& dialog);
    void SetMatching(bool on);

    int count_;
    std::vector<TSpacing>& nodes_;
    Services services_;
    std::vector<QString> shownZ_;  // the Z texts as first shown: unchanged, a node keeps its own Z
    bool matching_ = false, stopMatching_ = false;
    int editTriggers_ = 0;  // the grid's, kept while the matching turns editing off
};
