#include "app_support.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <cmath>

#include "app/InsertGPS.h"
#include "base/ByteStream.h"
#include "link/Portvirt.h"
#include "support/QtApplication.h"
#include "support/ScratchFolder.h"

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        app_.reset(EnsureQtApplication("test_app"));
        QApplication::setApplicationName("Zelmo");
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

void AppTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + "/config");
    QDir::setCurrent(dir.path());
}

void AppTest::TearDown() {
    if (frm) {
        frm->DataSaved = true;
        frm.reset();
    }
    LinkPort.reset();
    EXPECT_TRUE(host.AllAnswersUsed()) << "scripted answers left over";
    EXPECT_TRUE(host.FilesUsed()) << "scripted file answers left over";
    RemoveFolderTree(dir.path().toStdString());  // names that are not UTF-8 too
}

TMainFrm& AppTest::Make() {
    MainServices s;
    s.prompts = &host;
    s.files = &host;
    s.shell = &shell;
    s.help = &help;
    s.usbDeviceCount = [this] { return usbCount; };
    s.showHelpOverride = [this](int context) { helpShown.push_back(context); };
    frm = std::make_unique<TMainFrm>(s);
    return *frm;
}

std::string AppTest::WriteSurvey(const std::string& name, const SurveySpec& spec, const std::string& comment) {
    const auto image = SurveyFileImage(spec, comment);
    const std::string path = Path(name);
    WriteWholeFile(path, image.data(), image.size());
    return path;
}

std::string AppTest::SettingsFile() const { return (dir.path() + "/config/Veva Zuduvuruzev/Zelmo.ini").toStdString(); }

void AppTest::WriteSettingsFile(const std::string& iniText) {
    QDir().mkpath(dir.path() + "/config/Veva Zuduvuruzev");
    QFile f(QString::fromStdString(SettingsFile()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(iniText.c_str());
}

SurveySpec SmallSpec(int lines, int stations, int frequencies) {
    SurveySpec spec;
    spec.Lines = lines;
    spec.StationsPerLine = stations;
    spec.Frequencies = frequencies;
    return spec;
}

std::string WriteReadingsFile(const std::string& path, const std::vector<TMeasure>& readings, uint8_t type,
                              const std::string& comment) {
    std::vector<uint8_t> bytes(kFileHeaderSize, 0);
    bytes[0] = 0x01, bytes[1] = 0x00, bytes[2] = 0x00, bytes[3] = 0x80;
    bytes[4] = type;
    std::copy(comment.begin(), comment.end(), bytes.begin() + 5);
    for (const TMeasure& m : readings) {
        const auto* p = reinterpret_cast<const uint8_t*>(&m);
        bytes.insert(bytes.end(), p, p + kMeasureSize);
    }
    WriteWholeFile(path, bytes.data(), bytes.size());
    return path;
}

int AcceptEquatorArray(TInsertGPSFrm& d, const char* error) {
    d.Edit1->setText("0");
    d.Edit2->setText("0");
    d.Edit3->setText("0");
    d.Edit4->setText("0");
    d.Edit5->setText("100");
    d.Edit6->setText("0");
    d.Edit7->setText("0");
    d.Edit8->setText(QString::number(100 / 6378137.0 * 180 / M_PI, 'f', 9));
    d.GpsPosEdt->setText(error);
    d.BitBtn1Click();
    return d.result();
}
