// Writes the seed corpora of the link targets: each conversation is run once against a simulated
// instrument and the instrument's answers are kept in the targets' input layout. Run it from the
// test build when a conversation changes: record_fuzz_seeds <fuzz/seeds folder>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Conversations.h"
#include "sim/SimReceiver.h"
#include "sim/SimRxCalibration.h"
#include "sim/SimTransmitter.h"

namespace {

namespace fs = std::filesystem;
fs::path root;

void Write(const std::string& target, const std::string& name, const std::vector<uint8_t>& prefix,
           const std::vector<uint8_t>& script) {
    fs::create_directories(root / target);
    std::ofstream out(root / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
    out.write(reinterpret_cast<const char*>(script.data()), static_cast<std::streamsize>(script.size()));
    std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), prefix.size() + script.size());
}

SimReceiver Receiver(int records) {
    SimReceiver sim;
    sim.Records = SimReceiver::MakeRecords(records);
    return sim;
}

void Download(const std::string& name, uint8_t config, SimReceiver sim) {
    fuzz::WireRecorder rec([&sim](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); });
    const int stored = fuzz::DownloadConversation(config, rec.Far());
    std::printf("  %d readings\n", stored);
    Write("download", name, {config}, rec.Script);
}

void Usb(const std::string& name, const std::vector<uint8_t>& faults, uint8_t config, SimReceiver sim) {
    fuzz::WireRecorder rec([&sim](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); });
    fuzz::UsbConversation(faults, config, rec.Far());
    std::vector<uint8_t> prefix{static_cast<uint8_t>(faults.size())};
    prefix.insert(prefix.end(), faults.begin(), faults.end());
    prefix.push_back(config);
    Write("usb_read", name, prefix, rec.Script);
}

void Erase(const std::string& name, uint8_t first, uint8_t span, int replies) {
    fuzz::WireRecorder rec([replies](uint8_t b, std::vector<uint8_t>& out) {
        if (b == 85) out.insert(out.end(), static_cast<size_t>(replies), 0x2A);
    });
    fuzz::EraseConversation(first, span, rec.Far());
    Write("erase", name, {first, span}, rec.Script);
}

// A download whose tables then go up again meets two receivers: at its menu's download, then at
// its upload.
void RxLink(const std::string& name, uint8_t config, SimRxCalibration down, SimRxCalibration up) {
    int wakeUps = 0;
    fuzz::WireRecorder rec([&](uint8_t b, std::vector<uint8_t>& out) {
        const int mode = (config >> 1) & 3;
        if (b == '@' && mode >= 2) ++wakeUps;
        if (mode == 1 || wakeUps >= 2)
            up.Feed(b, out);
        else
            down.Feed(b, out);
    });
    fuzz::RxLinkConversation(config, rec.Far());
    Write("rx_link", name, {config}, rec.Script);
}

void Tx(const std::string& name, uint8_t command, uint8_t param, SimTransmitter sim) {
    fuzz::WireRecorder rec([&sim](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); });
    fuzz::TxConversation(command, param, rec.Far());
    Write("tx_protocol", name, {command, param}, rec.Script);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_fuzz_seeds <fuzz/seeds folder>\n");
        return 2;
    }
    root = argv[1];

    Download("three_records", 0x02, Receiver(3));
    {
        SimReceiver sim = Receiver(8);
        sim.CorruptChecksum[1] = 1;
        sim.ShortFrame[3] = 1;
        SimReceiver::SetErased(sim.Records[5]);
        Download("retries_and_erased", 0x07, sim);
    }
    {
        SimReceiver sim = Receiver(10);
        for (int i : {3, 4, 7}) std::snprintf(sim.Records[static_cast<size_t>(i)].Name, 12, "LINE");
        Download("filter_from_three", 0x80 | 0x40 | 0x06, sim);
    }
    {
        SimReceiver sim = Receiver(2);
        sim.Version = 2;
        Download("bad_version", 0x01, sim);
    }

    Erase("three", 4, 3, 3);
    Erase("none", 9, 0, 0);
    Erase("short_of_replies", 0, 40, 12);

    Usb("three_records", {}, 0x02, Receiver(3));
    Usb("adapter_faults", {0, 1, 0, 3, 0, 2, 0, 0, 2, 1, 0, 3, 5, 9, 0, 2}, 0x04, Receiver(5));

    {
        SimRxCalibration down;
        down.FillTables(7);
        RxLink("serial_download", 0, down, down);
        RxLink("usb_download", 1, down, down);
        SimRxCalibration up;
        up.Mode = SimRxCalibration::Menu::Upload;
        SimRxCalibration roundUp = up;
        roundUp.SerialNumber = down.SerialNumber;
        // A fresh record's serial number, and its file tag as the ready word.
        up.SerialNumber = 0;
        up.ReadyWord = calib::TCorvex::kFileTag;
        RxLink("serial_upload", 2, down, up);
        RxLink("download_then_upload", 4, down, roundUp);
        RxLink("usb_download_then_upload", 5, down, roundUp);
    }

    SimTransmitter tx;
    tx.Eeprom[100] = 0x42;
    tx.SealEeprom();
    Tx("download", 0, 0, tx);
    Tx("download_then_upload", 1, 0, tx);
    Tx("serial_change", 2, 5, tx);
    Tx("download_then_serial", 7, 0x31, tx);
    Tx("usb_download_then_upload", 8 | 1, 0, tx);
    // Emission: after the mode and level, readings (current, moment, battery, temperature) with the
    // supply block, streamed until STOP.
    SimTransmitter em = tx;
    std::vector<uint8_t> stream;
    for (int i = 1; i <= 8; ++i) {
        const float reading[4] = {0.5f * static_cast<float>(i), 12345.0f, 24.5f, 31.25f};
        const auto* p = reinterpret_cast<const uint8_t*>(reading);
        stream.insert(stream.end(), p, p + sizeof reading);
        const auto supply = em.SupplyBlock();
        stream.insert(stream.end(), supply.begin(), supply.end());
    }
    em.Dialogues[calib::CmdEmission] = {SimTransmitter::Expect(5, stream)};
    Tx("emission_multi", 5, 0x00, em);
    Tx("emission_auto", 6, 0x03, em);
    return 0;
}
