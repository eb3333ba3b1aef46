// Arbitrary readings through the processing operations and every export writer. The input: a
// byte of model type and options, a byte of rejected-row flags, a count of operations and that
// many operations (a code byte and six float parameters each), then raw 400-byte readings. With
// the two high bits of the options byte set the survey is also split into files by name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "Conversations.h"
#include "survey/Columns.h"
#include "survey/Corvex.h"
#include "survey/Tools.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxReadings = 64;

struct Op {
    uint8_t code;
    float p[6];
};

void Apply(TCorvex& store, VectorRowList& rows, const Op& op) {
    const float* p = op.p;
    switch (op.code % 18) {
    case 0: store.IncrementSpacing(p[0], p[1], p[2], rows); break;
    case 1: store.MultiplySpacing(p[0], p[1], p[2], rows); break;
    case 2: store.RejectSpacing(p[0], p[1], p[2], p[3], p[4], p[5], rows); break;
    case 3: store.ReplaceSpacing(p[0], p[1], p[2], p[3], p[4], p[5], rows); break;
    case 4: {
        std::vector<TSpacing> nodes;
        const int n = store.GetTopographyGrid(nodes, rows);
        fuzz::Require(n >= 0 && static_cast<size_t>(n) <= nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) nodes[i].Z = p[i % 6];
        store.SetTopographyGrid(n, nodes, rows);
        break;
    }
    case 5: store.SortByXYSpacing(rows); break;
    case 6: store.SelectFrequency(p[0], rows); break;
    case 7: store.UnselectFrequency(p[0], rows); break;
    case 8: store.RejectSeparation(p[0], rows); break;
    case 9: store.SelectSeparation(p[0], rows); break;
    case 10: store.RejectOverload(rows); break;
    case 11: {
        TFilterLimits limits{};
        store.GetFilterLimits(limits, rows);
        for (int i = 0; i < 6; ++i) {
            limits.Limits[i].Min += p[i] * (op.code & 0x80 ? -1 : 1);
            limits.Limits[i].Max -= p[5 - i];
        }
        store.ApplyFilterLimits(limits, rows);
        break;
    }
    case 12: {
        std::vector<float> separations;
        std::vector<int32_t> loops;
        const int n = store.ListSeparations(separations, loops, rows);
        fuzz::Require(static_cast<size_t>(n) == separations.size() && separations.size() == loops.size());
        break;
    }
    case 13: {
        const auto* raw = reinterpret_cast<const char*>(p);
        store.ChangeName(std::string(raw, raw + (op.code >> 5) * 3), rows);
        break;
    }
    case 14:
        if (store.HasSameSpacing(rows)) store.AverageSameSpacing(rows);
        break;
    case 15:
        if (store.HasRxTilt(rows)) store.RxTiltCorrection(rows);
        store.PhaseCorrection(rows, p[0]);
        break;
    case 16: store.TxRxDistanceCorrection(rows, p[0], p[1]); break;
    default: store.AdjustXSpacingWithGps(static_cast<int>(op.code >> 5) - 1, rows); break;
    }
}

// Writing the split files into a folder of its own: nothing may land outside it.
void SplitIntoFolder(TCorvex& store) {
    // In memory where there is such a folder: the files are synced to disk as they are written.
    static const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path root = base / ("zelmo_fuzz_split_" + std::to_string(::getpid()));
    const fs::path folder = root / "out";
    fs::remove_all(root);
    fs::create_directories(folder);
    try {
        store.SplitOnName(folder.string() + "/");
    } catch (const std::exception&) {}
    for (const auto& e : fs::directory_iterator(root)) fuzz::Require(e.path() == folder);
    for (const auto& e : fs::directory_iterator(folder)) fuzz::Require(e.is_regular_file());
    fs::remove_all(root);
}

void Export(TCorvex& store, const VectorRowList& rows, uint8_t options) {
    store.ExportGeosoftXyz(rows);
    store.ExportIxRes(rows, 20.0f * static_cast<float>(options >> 5), options & 1, (options >> 1) % 3);
    TabColumn tab = DefaultTabColumn();
    std::vector<std::string> captions = {"#"};
    for (int id = 0; id < kColumnCount; ++id) {
        if ((id + options) % 3 == 0) tab[static_cast<size_t>(id)] = 0;
        if (tab[static_cast<size_t>(id)]) captions.push_back(ColumnCaption(id));
    }
    static const char separators[] = {'\t', ',', ';', ' '};
    store.ExportSpreadsheet(separators[options % 4], rows, captions, tab);
    store.ExportKml(rows, "track.kml");
    store.ExportPcx5(rows);
    store.ExportGpx(rows);
    std::vector<std::string> lines;
    store.WriteFormattedText(lines, rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TCorvex& store = fuzz::RecycledStore();
    fuzz::InputReader in(data, size);
    const uint8_t options = in.Byte();
    const uint8_t rejected = in.Byte();
    std::vector<Op> ops(in.Byte() % 9);
    for (Op& op : ops) {
        op.code = in.Byte();
        for (float& f : op.p) f = in.Float();
    }

    // The readings as a survey file holds them.
    store.FileStream.Clear();
    const uint8_t head[5] = {0x01, 0x00, 0x00, 0x80, static_cast<uint8_t>(options & 3)};
    store.FileStream.Write(head, 5);
    const std::vector<uint8_t> comment(kCommentSize, 0);
    store.FileStream.Write(comment.data(), kCommentSize);
    const std::vector<uint8_t> readings = in.Bytes(kMaxReadings * kMeasureSize);
    store.FileStream.Write(readings.data(), static_cast<int64_t>(readings.size()));
    store.LoadFromStream();
    const int loaded = store.Count();
    VectorRowList rows(loaded);
    for (int i = 0; i < loaded; ++i) rows.SetKept(i, !(rejected >> (i % 8) & 1));

    try {
        for (const Op& op : ops) Apply(store, rows, op);
        Export(store, rows, options);
    } catch (const std::exception&) {
        // refused with a message, as the main window shows it
    }
    fuzz::Require(store.Count() <= loaded);
    if ((options & 0xC0) == 0xC0) SplitIntoFolder(store);

    // Whatever the operations did, the file image holds exactly the readings left.
    store.SaveToStream(TCorvex::kSaveAll, false, 0, 0);
    fuzz::Require(store.FileStream.Size() == kFileHeaderSize + static_cast<int64_t>(kMeasureSize) * store.Count());
    for (int i = 0; i < loaded; ++i) store.Measures[static_cast<size_t>(i)].reset();
    return 0;
}
