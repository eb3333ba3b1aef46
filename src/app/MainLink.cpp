#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include "app/DravikFrm.h"
#include "app/Main.h"
#include "link/Dravik.h"
#include "link/Portcom.h"
#include "link/Portusb.h"
#include "platform/Settings.h"
#include "platform/PortDevices.h"
#include "platform/SerialControlQt.h"

std::unique_ptr<TPortVirt> MakeRealPort(Host& host, bool usb) {
    if (usb) return std::make_unique<TPortUSB>(host);
    // "PortDevice<N>" in the settings points a port number at another device.
    return std::make_unique<TPortCOM>(host,
                                      std::make_unique<SerialControlQt>(SettingsPortDevices(Settings::kZelmoGroup)));
}

namespace {
// The window's services for a reader of one file: every message it shows names the file.
class FileMessages : public Host {
public:
    FileMessages(Host& window, std::string file) : window_(window), file_(std::move(file)) {}
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override {
        return window_.MessageBox(file_ + ":\n" + text, caption, buttons, icon);
    }
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
        return window_.InputQuery(caption, prompt, value);
    }
    void ProcessMessages() override { window_.ProcessMessages(); }
    void SetBusyCursor(bool busy) override { window_.SetBusyCursor(busy); }
    void SetProgressRange(int min, int max) override { window_.SetProgressRange(min, max); }
    void SetProgressPosition(int pos) override { window_.SetProgressPosition(pos); }
    void SetStatusText(const std::string& text) override { window_.SetStatusText(text); }
    Clock& GetClock() override { return window_.GetClock(); }

private:
    Host& window_;
    const std::string file_;
};
}  // namespace

std::unique_ptr<TCorvex> TMainFrm::MakeCorvex() { return std::make_unique<TCorvex>(*this); }
std::unique_ptr<TCorvex> TMainFrm::MakeDravik() { return std::make_unique<TDravik>(*this); }
int TMainFrm::DefaultUsbDeviceCount() { return GetUsbDeviceCount(); }
bool TMainFrm::PortOpen() { return LinkPort && LinkPort->GetState() > 0; }

void TMainFrm::ClosePort() {
    if (PortOpen()) LinkPort->Close();
}

void TMainFrm::ImportInstrumentFile(const std::string& name) {
    // The busy panel, with its Cancel, while the file is read and while it is listed.
    struct BusyPanel {
        TMainFrm* f;
        explicit BusyPanel(TMainFrm* frm) : f(frm) {
            f->ProgressBarLbl->clear();
            f->ProgressBar1->setValue(0);
            f->DownloadGB->show();
            f->DownloadGB->raise();
        }
        ~BusyPanel() {
            f->ProgressBarLbl->clear();
            f->DownloadGB->hide();
            f->ProgressBar1->setValue(0);
            f->TabMesureCLstView->show();
        }
    };
    FileMessages aboutFile(*this, name);
    std::unique_ptr<TDravik> read;
    bool leftOut = false;
    const auto readable = [&] {
        // Read as it goes: only the readings stored cost memory, and skipped records leave room.
        FileByteSource source(name);
        read = std::make_unique<TDravik>(aboutFile);
        {
            BusyPanel panel(this);
            BusyScope busy(*this);
            BusyCursor cursor(*this);
            leftOut = read->ReadInstrumentFile(source);
        }
        // The reader has shown why a file is no good; the survey loaded before stays.
        if (read->FileStream.Size() == 0) return false;
        if (read->Count() == 0) {
            MessageBox("Cannot open \"" + name +
                           "\": it holds no usable reading (its records are erased, damaged or cut short).",
                       "Open", MsgButtons::Ok, MsgIcon::Error);
            return false;
        }
        return true;
    };
    if (!readable()) return;
    const Replacing replacing = MayReplaceUnsavedData();
    if (replacing == Replacing::Refused) return;
    // The save may have written this very file (through a link): the window shows what it holds now.
    if (replacing == Replacing::AfterSave && !readable()) return;
    // Readings were left out for want of room: say so, as a survey file does.
    if (leftOut)
        MessageBox(std::to_string(kMaxMeasures) + " data points max kept", "WARNING", MsgButtons::Ok, MsgIcon::Warning);
    // The survey shown reports to the window itself: it takes the image the reader made, which the
    // listing parses.
    std::unique_ptr<TCorvex> fresh = MakeDravik();
    fresh->FileStream = std::move(read->FileStream);
    read.reset();
    {
        BusyPanel panel(this);
        EmptyList();
        ListModel->BeginRebuild();
        ListModel->Attach(&DataItems, nullptr);
        SurveyData = std::move(fresh);
        ListModel->EndRebuild();
        TabMesureCLstView->hide();
        RebuildList(true);
        panel1_->setText(QString::fromStdString(name));
        LastFile = name;
    }
    // The busy panel is gone before the save is offered.
    SaveAfterLoad(0);
}

void TMainFrm::DravikMnuClick() {
    // Nothing is read before the question: what the download brings is new whatever a save wrote.
    if (Busy() || MayReplaceUnsavedData() == Replacing::Refused) return;
    // The survey shown stays until the port has opened: a download that cannot start changes nothing.
    auto store = std::make_unique<TDravik>(*this);
    // Closing waits for the listing and the save offer too: both use the new store.
    BusyScope busy(*this);
    bool opened = false;
    {
        PortFactory factory = services_.makePort ? PortFactory(services_.makePort) : PortFactory(MakeRealPort);
        TDravikFrm dialog(this, *this, "", Usb->isChecked(), PortNum, store.get(), factory,
                          [this](int context) { ShowHelp(context); });
        TabMesureCLstView->hide();
        dialog.exec();
        opened = dialog.PortOpened();
    }
    if (!opened) {
        TabMesureCLstView->show();
        return;
    }
    EmptyList();
    ListModel->BeginRebuild();
    ListModel->Attach(&DataItems, nullptr);
    SurveyData = std::move(store);
    ListModel->EndRebuild();
    // Readings from the instrument come from no file until they are saved: none is named for them.
    panel1_->clear();
    LastFile.clear();
    RebuildList(true);
    SaveAfterLoad(0);
    // A download that brought nothing leaves nothing for the data commands to work on.
    if (SurveyData && SurveyData->Count() == 0) DisableDataCommands();
    TabMesureCLstView->show();
}
