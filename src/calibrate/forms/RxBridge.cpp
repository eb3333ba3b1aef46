#include "calibrate/forms/RxBridge.h"

#include <QTextBlock>
#include <QTextEdit>

#include "base/Colour.h"
#include "calibrate/core/Corvex.h"
#include "calibrate/core/DravikRx.h"
#include "calibrate/forms/DravikRxFrm.h"
#include "calibrate/forms/Main.h"
#include "calibrate/forms/RtfWriter.h"

namespace calib {

void RxRecordDeleter::operator()(TCorvex* record) const { delete record; }

RxRecordPtr NewRxRecord(Host& host) { return RxRecordPtr(new TDravikRx(host)); }

int RxFileType(const QByteArray& image) { return image.size() >= 5 ? static_cast<uint8_t>(image[4]) : -1; }

RxRecordPtr LoadRxRecord(const QByteArray& image, Host& host) {
    RxRecordPtr record;
    switch (RxFileType(image)) {
        case 1: record.reset(new TCorvex(host)); break;
        case 2:
        case 3: record.reset(new TDravikRx(host)); break;
        default: return nullptr;
    }
    record->FileStream.SetSize(0);
    record->FileStream.Write(image.constData(), image.size());
    record->FileStream.SetPosition(0);
    record->LoadFromStream();
    return record;
}

uint32_t RxSerialNumber(const TCorvex& record) { return record.SerialNumber; }
void SaveRxRecord(TCorvex& record, const std::string& fileName) { record.SaveToFile(fileName); }
bool HasRxTables(const TCorvex& record) { return dynamic_cast<const TDravikRx*>(&record) != nullptr; }

void DisplayRxRecord(TCorvex& record, QTextEdit& memo) {
    if (!HasRxTables(record)) return;
    ReportBox box;
    record.Display(box);
    memo.clear();
    QTextCursor cursor(memo.document());
    if (!box.TabStops.empty()) {
        QTextOption option = memo.document()->defaultTextOption();
        QList<QTextOption::Tab> tabs;
        for (int points : box.TabStops) tabs << QTextOption::Tab(points * memo.logicalDpiX() / 72.0, QTextOption::LeftTab);
        option.setTabs(tabs);
        memo.document()->setDefaultTextOption(option);
        QVariantList points;
        for (int p : box.TabStops) points << p;
        memo.document()->setProperty(kTabStopsProperty, points);
    }
    bool first = true;
    for (const auto& line : box.Lines) {
        if (!first) cursor.insertBlock();
        first = false;
        QTextCharFormat format;
        format.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
        format.setForeground(FromBgr<QColor>(line.Colour));
        cursor.insertText(QString::fromStdString(line.Text), format);
    }
}

std::unique_ptr<QDialog> MakeStartupRxForm(QWidget* owner, Host& host) {
    return std::make_unique<TDravikRxFrm>(owner, true, "", 0, 1, nullptr, host);
}

void RunRxDialog(QWidget* owner, bool download, bool useUsb, int port, TCorvex& record, Host& host,
                 const RxDialogRunner& runner) {
    auto* rx = dynamic_cast<TDravikRx*>(&record);
    if (!rx) return;  // a bare base record has no tables to send
    TDravikRxFrm dialog(owner, download, "", useUsb ? 1 : 0, port, rx, host);
    if (auto* main = dynamic_cast<TMainFrm*>(owner)) dialog.OnHelp = [main](int context) { main->ShowHelp(context); };
    if (runner)
        runner(dialog);
    else
        dialog.exec();
}

}  // namespace calib
