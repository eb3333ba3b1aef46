#pragma once
#include <QTextBlock>
#include <QTextEdit>

#include "forms_rig.h"
#include "sim/MemoryLink.h"
#include "sim/SimTransmitter.h"

namespace formstest {

// The main window with a simulated transmitter behind COM 1 on the in-memory link.
class TxFormsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        sim.SealEeprom();
        calib::SetSerialControlFactory(
            [this] { return std::unique_ptr<SerialControl>(std::make_unique<MemorySerialControl>(link)); });
    }
    calib::TMainFrm& Downloaded(const QStringList& args = {"/KW"}) {
        auto& f = Make(args);
        prompts.host.Answer(IdOk);
        f.DownloadDravikTxClick();
        return f;
    }
    struct LogLine {
        QString text;
        bool bold;
        QColor colour;
    };
    LogLine LastLog() {
        QTextBlock b = frm->RichEditEventsLog->document()->lastBlock();
        QTextCharFormat c = b.begin().fragment().charFormat();
        return {b.text(), c.fontWeight() >= QFont::Bold, c.foreground().color()};
    }
    const ShownMessage& LastMessage() { return prompts.host.messages.back(); }

    SimTransmitter sim;
    MemoryLink link{prompts.host.virtualClock, [this](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); }};
};

}  // namespace formstest
