// The Processing menu: each command asks for its parameters, hands the list's kept flags to the
// store, lets one store operation work, and lists the result.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QGroupBox>
#include <QCheckBox>

#include "app/Main.h"
#include "app/RejectNode.h"
#include "app/ReplaceNode.h"
#include "app/filter.h"
#include "app/incrementspacing.h"
#include "app/selectFrequency.h"
#include "app/topography.h"
#include "base/NumberFormat.h"
#include "base/NumberParse.h"
#include "base/Text.h"
#include "survey/Tools.h"

namespace {
const char* const kDownloadText = "Please wait during data download ...";

std::string AppTitle() { return QGuiApplication::applicationDisplayName().toStdString(); }

bool ReadEdits(std::initializer_list<const QLineEdit*> edits, std::initializer_list<float*> values) {
    auto value = values.begin();
    for (const QLineEdit* edit : edits)
        if (!TryTextToSingle(edit->text().toStdString(), UserDecimalSeparator(), **value++)) return false;
    return true;
}
}  // namespace

TSelectFrequencyFrm& TMainFrm::SelectFrequencyFrm() {
    if (!selectFrequencyFrm_) selectFrequencyFrm_ = new TSelectFrequencyFrm(this);
    return *selectFrequencyFrm_;
}

void TMainFrm::CopyKeptFlags() {
    for (int i = 0; i < DataItems.Count(); ++i) SurveyData->SetKept(i, DataItems.Kept(i));
}

// The operation, then the file image, the list and the unsaved mark. A failure still lists the
// readings and marks them unsaved: the operation may have changed some of them already.
void TMainFrm::FinishProcessing(const std::function<void()>& operation, bool showFailure) {
    {
        BusyScope busy(*this);
        BusyCursor cursor(*this);
        try {
            if (operation) operation();
            SurveyData->SaveToStream(TCorvex::kSaveAll, false, 0, 0);
        } catch (const std::exception& e) {
            if (showFailure) MessageBox(e.what(), AppTitle(), MsgButtons::Ok, MsgIcon::Error);
        }
    }
    RebuildList(false);
    DataSaved = false;
}

// A prompt whose answer is a number; false on Cancel or on a text that is not a number.
bool TMainFrm::ReadNumberAnswer(const std::string& caption, const std::string& prompt, const std::string& proposed,
                                float& value) {
    std::string answer = proposed;
    if (!InputQuery(caption, prompt, answer)) return false;
    return TryTextToSingle(answer, UserDecimalSeparator(), value);
}

void TMainFrm::Rejectnodespacing1Click() {
    if (Busy()) return;
    float x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    {
        TRejectNodeFrm dialog(this, *this);
        if (dialog.exec() != QDialog::Accepted) return;
        if (!ReadEdits({dialog.XLblx, dialog.YLblx, dialog.ZLblx, dialog.X1Lblx, dialog.Y1Lblx, dialog.Z1Lblx},
                       {&x0, &y0, &z0, &x1, &y1, &z1})) {
            MessageBox("Input error", AppTitle(), MsgButtons::Ok, MsgIcon::None);
            return;
        }
    }
    if (!TypedDataLoaded()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->RejectSpacing(x0, y0, z0, x1, y1, z1, DataItems); }, true);
}

void TMainFrm::Replacenodespacing1Click() {
    if (Busy()) return;
    float x = 0, y = 0, z = 0, newX = 0, newY = 0, newZ = 0;
    {
        TReplaceNodeFrm dialog(this);
        if (dialog.exec() != QDialog::Accepted) return;
        if (!ReadEdits({dialog.XLblx, dialog.YLblx, dialog.ZLblx, dialog.X1Lblx, dialog.Y1Lblx, dialog.Z1Lblx},
                       {&x, &y, &z, &newX, &newY, &newZ})) {
            MessageBox("Input error", AppTitle(), MsgButtons::Ok, MsgIcon::None);
            return;
        }
    }
    if (!TypedDataLoaded()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->ReplaceSpacing(x, y, z, newX, newY, newZ, DataItems); }, true);
}

void TMainFrm::Incrementspacing1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    {
        BusyCursor cursor(*this);
        CopyKeptFlags();
    }
    TSpacing values{0, 0, 0};
    int function = 0;
    {
        TIncrementSpacingFrm dialog(this, &values, *this, [this](int context) { ShowHelp(context); });
        if (dialog.exec() != QDialog::Accepted) return;
        function = dialog.FunctionIndex();
    }
    FinishProcessing(
        [&] {
            if (function == 0)
                SurveyData->IncrementSpacing(values.X, values.Y, values.Z, DataItems);
            else
                SurveyData->MultiplySpacing(values.X, values.Y, values.Z, DataItems);
        },
        true);
}

void TMainFrm::Averagesamespacing1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    bool average = true;
    {
        BusyCursor cursor(*this);
        CopyKeptFlags();
        if (SurveyData->HasRxTilt(DataItems))
            average = MessageBox("Warning : \"In/Out of phase Rx Tilt correction\" will be executed.", "Warning",
                                 MsgButtons::OkCancel, MsgIcon::Warning) == IdOk;
    }
    FinishProcessing(
        [&] {
            if (average) SurveyData->AverageSameSpacing(DataItems);
        },
        false);
}

void TMainFrm::SortbyXspacinglowestfirst1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->SortByXYSpacing(DataItems); }, false);
}

void TMainFrm::LatLongtoDisatnce1Click() {
    if (Busy()) return;
    std::string answer = "1";
    if (!InputQuery("Adjust X spacing with GPS Position", "Enter first # of reference point", answer)) return;
    const int row = TextToIntDef(answer, 0);
    if (!TypedDataLoaded() || row < 1 || row > DataItems.Count()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->AdjustXSpacingWithGps(row - 1, DataItems); }, true);
}

void TMainFrm::Inserttopograhy1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    std::vector<TSpacing> nodes;
    int count = 0;
    {
        BusyScope busy(*this);
        BusyCursor cursor(*this);
        CopyKeptFlags();
        QLabel* label = nullptr;
        for (QLabel* l : DownloadGB->findChildren<QLabel*>())
            if (l->text() == kDownloadText) label = l;
        ProgressBarLbl->setText("Topography update ... ");
        if (label) label->setText("Please wait, processing can take a few minutes...");
        ProgressBar1->hide();
        DownloadGB->show();
        DownloadGB->raise();
        ProcessMessages();
        StopDownload->hide();
        try {
            count = SurveyData->GetTopographyGrid(nodes, DataItems);
        } catch (const std::exception& e) {
            MessageBox(e.what(), AppTitle(), MsgButtons::Ok, MsgIcon::Error);
            count = -1;
        }
        ProgressBar1->show();
        ProgressBarLbl->clear();
        if (label) label->setText(kDownloadText);
        StopDownload->show();
        DownloadGB->hide();
        ProgressBar1->setValue(0);
    }
    if (count < 0) return;
    TTopographyFrm::Services services;
    services.host = this;
    services.files = files_;
    services.showHelp = [this](int context) { ShowHelp(context); };
    {
        // The window lets messages run while it matches track points: the store must stay.
        BusyScope busy(*this);
        TTopographyFrm window(count, nodes, services, this);
        if (window.Exec() != QDialog::Accepted) return;
    }
    int unmatched = 0;
    FinishProcessing([&] { unmatched = SurveyData->SetTopographyGrid(count, nodes, DataItems); }, true);
    if (unmatched > 0)
        MessageBox(std::to_string(unmatched) + " reading(s) got no elevation: no node of the grid is at their position",
                   AppTitle(), MsgButtons::Ok, MsgIcon::Warning);
}

void TMainFrm::Rejectseparation1Click() {
    if (Busy()) return;
    float d = 0;
    if (!ReadNumberAnswer("Reject Tx Rx separation...", "Input separation", "0", d) || !TypedDataLoaded()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->RejectSeparation(d, DataItems); }, false);
}

void TMainFrm::Selectseparation1Click() {
    if (Busy()) return;
    float d = 0;
    if (!ReadNumberAnswer("Select Tx Rx separation...", "Input separation", "0", d) || !TypedDataLoaded()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->SelectSeparation(d, DataItems); }, false);
}

void TMainFrm::Selectfrequency1Click() {
    if (Busy()) return;
    TSelectFrequencyFrm& dialog = SelectFrequencyFrm();
    dialog.FreqGb->show();
    dialog.SelectOneFrequencyRB->hide();
    dialog.TrueInPhaseGb->hide();
    if (dialog.exec() != QDialog::Accepted || !TypedDataLoaded()) return;
    std::vector<std::pair<int, bool>> choice;
    for (const QCheckBox* box : dialog.FreqCb) choice.emplace_back(TSelectFrequencyFrm::Tag(box), box->isChecked());
    CopyKeptFlags();
    FinishProcessing(
        [&] {
            for (auto [hz, checked] : choice) {
                if (checked)
                    SurveyData->SelectFrequency(static_cast<float>(hz), DataItems);
                else
                    SurveyData->UnselectFrequency(static_cast<float>(hz), DataItems);
            }
        },
        false);
}

void TMainFrm::Ignoreoverloaddata1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->RejectOverload(DataItems); }, true);
}

void TMainFrm::TxRxDistanceCorrectionClick() {
    if (!TypedDataLoaded() || Busy()) return;
    if (SurveyData->HasSameSpacing(DataItems)) {
        MessageBox(
            "Some data have the same spacing - please reject some points or apply an \"Average same spacing\" "
            "from \"Processing / Spacing\" menu",
            AppTitle(), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    TSelectFrequencyFrm& dialog = SelectFrequencyFrm();
    dialog.FreqGb->hide();
    dialog.SelectOneFrequencyRB->show();
    dialog.TrueInPhaseGb->show();
    if (dialog.exec() != QDialog::Accepted) return;
    const int frequency = SurveyData->FrequencyOfIndex(dialog.OneFrequencyIndex());
    float trueInPhase = 0;
    if (!TryTextToSingle(dialog.TrueInPhaseTxt->text().toStdString(), UserDecimalSeparator(), trueInPhase)) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->TxRxDistanceCorrection(DataItems, static_cast<float>(frequency), trueInPhase); },
                     false);
}

void TMainFrm::Tiltcorrection1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->RxTiltCorrection(DataItems); }, false);
}

void TMainFrm::Filtering1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    TFilterLimits limits{};
    {
        BusyCursor cursor(*this);
        CopyKeptFlags();
        SurveyData->GetFilterLimits(limits, DataItems);
    }
    {
        TFilterFrm dialog(this, &limits, this, [this](int context) { ShowHelp(context); });
        if (dialog.exec() != QDialog::Accepted) return;
    }
    FinishProcessing([&] { SurveyData->ApplyFilterLimits(limits, DataItems); }, true);
}

void TMainFrm::Phasecorrection1Click() {
    if (Busy()) return;
    float mrad = 0;
    if (!ReadNumberAnswer("Phase correction (mRd)", "Input value ", "", mrad) || !TypedDataLoaded()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->PhaseCorrection(DataItems, mrad); }, false);
}

void TMainFrm::Changename1Click() {
    if (Busy()) return;
    std::string name = "name";
    if (!InputQuery("Change name...(23 char max)", "Input new name", name) || !TypedDataLoaded()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->ChangeName(Utf8ToCp1252(name), DataItems); }, false);
}
