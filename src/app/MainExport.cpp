// The export commands: a writer of the store fills its export buffer from the kept rows, then
// the buffer is saved unchanged under the name the user chooses.
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <functional>

#include "app/Export.h"
#include "app/Main.h"
#include "base/NumberFormat.h"
#include "base/Text.h"

#include <QComboBox>

namespace {
std::string AppTitle() { return QGuiApplication::applicationDisplayName().toStdString(); }

// Where the suffix of a path starts: a dot inside the file name, not its first character.
size_t SuffixStart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && dot > nameStart ? dot : std::string::npos;
}

// The dialog lists at most this many separations.
constexpr int kMaxSeparations = 1024;

// The track writers leave out readings whose position is not a number: the user learns how many.
void ReportLeftOut(Host& host, int leftOut) {
    if (leftOut <= 0) return;
    host.MessageBox(leftOut == 1
                        ? std::string("1 reading without a valid GPS position was left out of the track")
                        : StrPrintf("%d readings without a valid GPS position were left out of the track", leftOut),
                    AppTitle(), MsgButtons::Ok, MsgIcon::Warning);
}
}  // namespace

std::string TMainFrm::KmlFileName(const std::string& lastFile) {
    const size_t dot = SuffixStart(lastFile);
    return (dot == std::string::npos ? lastFile : lastFile.substr(0, dot)) + ".kml";
}

std::string TMainFrm::OfferedSaveName(const std::string& last, bool emptyWithoutSuffix) {
    const size_t dot = SuffixStart(last);
    if (dot != std::string::npos) return last.substr(0, dot);
    return emptyWithoutSuffix ? std::string() : last;
}

void TMainFrm::SortForExport() {
    if (!TypedDataLoaded()) return;
    CopyKeptFlags();
    FinishProcessing([&] { SurveyData->SortByXYSpacing(DataItems); }, false);
}

// The save dialog over the filled export buffer. The survey itself is not saved by an export:
// its unsaved mark stays as it was.
void TMainFrm::SaveExport(const char* defaultExt, const char* filter, bool emptyWithoutSuffix) {
    std::string name = OfferedSaveName(lastSaveName_, emptyWithoutSuffix);
    if (!files_->SaveFile(QDir::currentPath().toStdString(), filter, defaultExt, name) || name.empty()) return;
    lastSaveName_ = name;
    try {
        BusyCursor cursor(*this);
        SurveyData->ExportStream.SaveToFile(name);
    } catch (const std::exception& e) {
        MessageBox(e.what(), AppTitle(), MsgButtons::Ok, MsgIcon::Error);
    }
}

// The frame of every export command: the status text while it runs, nothing without a survey.
// Writers let window messages run while they work: the store must stay until the command ends.
void TMainFrm::RunExport(const std::function<void()>& command) {
    if (Busy()) return;
    {
        BusyScope busy(*this);
        panel0_->setText("Processing in progress...");
        if (DataLoaded()) command();
        panel0_->clear();
    }
    ProcessMessages();
}

// Runs a writer of the store; a failure is shown and nothing is saved.
bool TMainFrm::WriteExport(const std::function<void()>& writer, bool hourglass) {
    try {
        if (!hourglass) {
            writer();
            return true;
        }
        BusyCursor cursor(*this);
        writer();
        return true;
    } catch (const std::exception& e) {
        MessageBox(e.what(), AppTitle(), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
}

void TMainFrm::IxRes1Click() {
    RunExport([this] {
        SortForExport();
        std::vector<float> separations;
        std::vector<int32_t> loops;
        const int found = SurveyData->ListSeparations(separations, loops, DataItems);
        const int listed =
            std::min({found, kMaxSeparations, static_cast<int>(separations.size()), static_cast<int>(loops.size())});
        auto dialog = std::make_unique<TExportFrm>(this);
        for (int k = 0; k < listed; ++k)
            dialog->SeparationCb->addItem(
                QString::fromStdString(FormatFloat("0.00", separations[static_cast<size_t>(k)]) +
                                       (loops[static_cast<size_t>(k)] ? ", Loop V" : ", Loop H")));
        if (listed > 0) dialog->SeparationCb->setCurrentIndex(0);
        if (dialog->exec() != QDialog::Accepted) return;
        const auto k = static_cast<size_t>(dialog->ChosenEntry());
        const int component = dialog->ChannelIndex();
        dialog.reset();
        if (WriteExport([&] { SurveyData->ExportIxRes(DataItems, separations[k], loops[k] ? 1 : 0, component); }))
            SaveExport("xyz", "Export (*.xyz)|*.xyz", false);
    });
}

void TMainFrm::Geosoft1Click() {
    RunExport([this] {
        SortForExport();
        if (WriteExport([this] { SurveyData->ExportGeosoftXyz(DataItems); }))
            SaveExport("xyz", "Export (*.xyz)|*.xyz", false);
    });
}

void TMainFrm::SpreadsheetClick() {
    RunExport([this] {
        const bool written = WriteExport([this] {
            std::vector<std::string> captions;
            for (int c = 0; c < ListModel->columnCount(); ++c)
                captions.push_back(ListModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
            SurveyData->ExportSpreadsheet(TabSeparateur, DataItems, captions, TabColumn_);
        });
        const bool csv = TabSeparateur == ',' || TabSeparateur == ';';
        if (written)
            SaveExport(csv ? "csv" : "txt", csv ? "Spreadsheet (*.csv)|*.csv" : "Spreadsheet (*.txt)|*.txt", true);
    });
}

void TMainFrm::TrackPcx51Click() {
    RunExport([this] {
        int leftOut = 0;
        if (!WriteExport([&] { leftOut = SurveyData->ExportPcx5(DataItems); }, false)) return;
        ReportLeftOut(*this, leftOut);
        SaveExport("trk", "Track PCX5 (*.trk)|*.trk", false);
    });
}

void TMainFrm::Trackgpx1Click() {
    RunExport([this] {
        int leftOut = 0;
        if (!WriteExport([&] { leftOut = SurveyData->ExportGpx(DataItems); }, false)) return;
        ReportLeftOut(*this, leftOut);
        SaveExport("gpx", "Track GPX (*.gpx)|*.gpx", false);
    });
}

void TMainFrm::ViewonGoogleEarth1Click() {
    if (!DataLoaded() || Busy()) return;
    BusyScope busy(*this);
    const std::string name = KmlFileName(LastFile);
    int leftOut = 0;
    if (!WriteExport([&] {
            leftOut = SurveyData->ExportKml(DataItems, Utf8ToCp1252(name));
            SurveyData->ExportStream.SaveToFile(name);
        }))
        return;
    ReportLeftOut(*this, leftOut);
    shell_->Open(QString::fromStdString(name));
}
