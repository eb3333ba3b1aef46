#include "app/RhoGraph.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <exception>

#include "app/Printing.h"

float SectionValue(const TMeasure& m, SectionField field) {
    switch (field) {
    case SectionField::HzIp: return m.HzIp;
    case SectionField::HzOp: return m.HzOp;
    case SectionField::Rho: return m.Rho;
    case SectionField::ZStd: return m.Hz.Q;
    }
    return 0.0f;
}

TPEGraphFrm::TPEGraphFrm(QWidget* owner) : QDialog(owner) {
    setObjectName("PEGraphFrm");
    setWindowTitle("Pseudo section");
    resize(969, 679);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setFixedHeight(57);
    auto* bar = new QHBoxLayout(GroupBox1);
    bar->addWidget(new QLabel("Max :", GroupBox1));
    SMax = new QSlider(Qt::Horizontal, GroupBox1);
    SMax->setRange(2, 50);
    SMax->setValue(50);
    SMax->setTickPosition(QSlider::TicksAbove);
    bar->addWidget(SMax);
    bar->addWidget(new QLabel("Min :", GroupBox1));
    SMin = new QSlider(Qt::Horizontal, GroupBox1);
    SMin->setRange(0, 48);
    SMin->setValue(0);
    bar->addWidget(SMin);
    bar->addWidget(new QLabel("Color scale", GroupBox1));
    BitBtn4 = new QPushButton("Apply", GroupBox1);
    BitBtn4->setDefault(true);
    BitBtn2 = new QPushButton("UnZoom", GroupBox1);
    BitBtn3 = new QPushButton("Print", GroupBox1);
    bar->addWidget(BitBtn4);
    bar->addWidget(BitBtn2);
    bar->addWidget(BitBtn3);
    connect(BitBtn4, &QPushButton::clicked, this, &TPEGraphFrm::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TPEGraphFrm::Button3Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TPEGraphFrm::Button2Click);

    // The chart's stored design, streamed into its template before the window exists.
    PESGraph1 = new PESGraph(this);
    PESGraph& g = *PESGraph1;
    g.SetViewingStyle(sgColor);
    g.SetGraphForeColor(12632256);
    g.SetGraphBackColor(16777215);
    g.SetDeskColor(14933984);
    g.SetTextColor(0);
    g.SetShadowColor(8421504);
    g.SetMainTitleFont(u"Times New Roman");
    g.SetSubTitleFont(u"Times New Roman");
    g.SetLabelFont(u"Arial");
    g.SetXAxisLabel(u"mid point (m)");
    g.SetYAxisLabel(u"Y Axis #1");
    g.SetShowYAxis(sgNoLabels);
    g.SetShowXAxis(sgGridPlusAxisLabels);
    g.SetShowTXAxis(sgGridPlusAxisLabels);
    g.SetXAxisOnTop(true);
    g.SetGridStyle(sgDot);
    g.SetDataPrecision(sgOneDecimal);
    g.SetAllowPopup(false);
    g.SetAllowUserInterface(sgAllInterface);
    g.SetAllowCustomization(true);
    g.SetAllowExporting(true);
    g.SetAllowMaximization(true);
    g.SetDefOrientation(sgLandscape);
    g.SetNullDataValueX(-999999.0);
    g.SetNullDataValueY(-999999.0);
    g.SetPlottingMethod(sgContourLines);
    g.SetPrepareImages(true);
    g.Loaded();
    // The chart's own print action shows the print dialog of every window too.
    g.OnPrintDialog = [this](PESGraph*, const EnginePrint& print) {
        return PrintWithDialog(prompts, this, "The section", print);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(GroupBox1);
    layout->addWidget(PESGraph1, 1);
}

void TPEGraphFrm::ApplyColorScale() {
    int smin = SMin->value(), smax = SMax->value();
    if (smin >= smax) {
        // The bars clamp to their own ranges, as they would when moved one after the other.
        SMin->setValue(smax - 2);
        SMax->setValue(smax + 2);
        smin = SMin->value(), smax = SMax->value();
    }
    section::ApplyColorScaleTo(*PESGraph1, smin, smax);
}

void TPEGraphFrm::Button1Click() { ApplyColorScale(); }
// The print dialog of every window; the chart prints itself on the printer chosen, landscape as designed.
void TPEGraphFrm::Button2Click() {
    // A page taken away from the screen says what it shows.
    QString heading = Quantity;
    if (!SourceFile.isEmpty()) heading += (heading.isEmpty() ? "" : "\n") + SourceFile;
    PESGraph1->SetPrintHeading(heading.toStdU16String());
    PrintWithDialog(prompts, this, "The section", [this](QPrinter& printer) {
        const HPE h = PESGraph1->GethObject();
        return EnginePrintTo(h, printer, EngineGetInt(h, PropId::DefOrientation)) != 0;
    });
}
void TPEGraphFrm::Button3Click() { PESGraph1->SetPEactions(sgUndoZoom); }

bool BuildPseudoSection(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host, SectionField field) {
    host.SetBusyCursor(true);
    SectionResult result;
    try {
        int smin = form.SMin->value(), smax = form.SMax->value();
        if (smin >= smax) {
            form.SMin->setValue(smax - 2);
            form.SMax->setValue(smax + 2);
            smin = form.SMin->value(), smax = form.SMax->value();
        }
        result = section::Fill(*form.PESGraph1, store, rows, field, smin, smax);
    } catch (const std::exception& e) {
        result = {false, e.what()};
    }
    host.SetBusyCursor(false);
    if (!result.Ok) {
        host.MessageBox(result.Message, "Pseudo section", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    static const char* const quantities[] = {"In phase section", "Out of phase section", "Rho pseudo section", "Z Std"};
    form.Quantity = quantities[static_cast<int>(field)];
    form.setWindowTitle("%");
    form.exec();
    return true;
}

void Graph1Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host) {
    BuildPseudoSection(form, store, rows, host, SectionField::HzIp);
}
void Graph2Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host) {
    BuildPseudoSection(form, store, rows, host, SectionField::HzOp);
}
void Rhopseudosection1Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host) {
    BuildPseudoSection(form, store, rows, host, SectionField::Rho);
}
void ZStd1Click(TPEGraphFrm& form, TCorvex& store, const RowList& rows, Host& host) {
    BuildPseudoSection(form, store, rows, host, SectionField::ZStd);
}
