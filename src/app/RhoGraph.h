#pragma once
#include <QDialog>

#include "app/SectionBuilder.h"
#include "base/Host.h"
#include "chart/Pesgvcl.h"

class Prompts;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The pseudo-section window: the chart, the two colour-scale bars and Apply / UnZoom / Print.
class TPEGraphFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPEGraphFrm(QWidget* owner = nullptr);

    // Recomputes the 51 colours from the bars and redraws the chart.
    void ApplyColorScale();

    QGroupBox* GroupBox1 = nullptr;
    QSlider* SMax = nullptr;
    QSlider* SMin = nullptr;
    QPushButton* BitBtn4 = nullptr;  // Apply
    QPushButton* BitBtn2 = nullptr;  // UnZoom
    QPushButton* BitBtn3 = nullptr;  // Print
    PESGraph* PESGraph1 = nullptr;
    // The print dialog; real dialogs over the window when null.
    Prompts* prompts = nullptr;
    // What a printed page names above the chart: the quantity plotted, set by each build, and
    // the survey file it comes from, set by the main window.
    QString Quantity;
    QString SourceFile;

public slots:
    void Button1Click();  // Apply
    void Button2Click();  // Print
    void Button3Click();  // UnZoom
};

// Builds the section of one field into the window's chart and shows the window modally; a
// section that cannot be drawn ends in a message and the window stays hidden. Returns whether
// the window was shown.
bool BuildPseudoSection(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host, SectionField field);

// The four section commands of the View menu.
void Graph1Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host);
void Graph2Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host);
void Rhopseudosection1Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host);
void ZStd1Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host);
