#include "survey/Columns.h"

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/LittleEndian.h"
#include "base/NumberFormat.h"
#include "base/Text.h"
#include "survey/ExportText.h"

namespace {

using F = ColumnForm;

double Tilt(float radians) { return static_cast<double>(radians) * kDegreesPerRadian; }

// A column's number, at the precision the list formats it from.
#define FIELD(expr) [](const TMeasure& m) -> double { return expr; }

constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
    {"Name", F::Text, true, 96, nullptr},
    {"X Rx(m)", F::Fixed2, true, 80, FIELD(m.XRx)},
    {"Y Rx(m)", F::Fixed2, true, 80, FIELD(m.YRx)},
    {"Z Rx(m)", F::Fixed2, true, 80, FIELD(m.ZRx)},
    {"Tx<->Rx(m)", F::Fixed2, true, 80, FIELD(m.Separation)},
    {"Loop", F::Letter, true, 40, nullptr},
    {"Freq.(Hz)", F::Fixed1, true, 80, FIELD(m.Current.Frequency)},
    {"Moment(mA.m2)", F::Fixed1, true, 80, FIELD(m.Current.Amp)},
    {"Primary Field(mGamma)", F::Fixed2, true, 80, FIELD(m.PrimaryField)},
    {"HZ Ip(%)", F::Fixed2, true, 80, FIELD(m.HzIp)},
    {"HX Ip(%)", F::Fixed2, true, 80, FIELD(m.HxIp)},
    {"HY Ip(%)", F::Fixed2, true, 80, FIELD(m.HyIp)},
    {"HZ Op(%)", F::Fixed2, true, 80, FIELD(m.HzOp)},
    {"HX Op(%)", F::Fixed2, true, 80, FIELD(m.HxOp)},
    {"HY Op(%)", F::Fixed2, true, 80, FIELD(m.HyOp)},
    {"HZ Mod(mGamma)", F::Fixed2, true, 80, FIELD(m.Hz.Mod)},
    {"HZ Q(mGamma)", F::Fixed2, true, 80, FIELD(m.Hz.Q)},
    {"HX Mod(mGamma)", F::Fixed2, true, 80, FIELD(m.Hx.Mod)},
    {"HX Q(mGamma)", F::Fixed2, true, 80, FIELD(m.Hx.Q)},
    {"HY Mod(mGamma)", F::Fixed2, true, 80, FIELD(m.Hy.Mod)},
    {"HY Q(mGamma)", F::Fixed2, true, 80, FIELD(m.Hy.Q)},
    {"HZ Ovld", F::Fixed0, true, 80, FIELD(m.Hz.Ovld)},
    {"HX Ovld", F::Fixed0, true, 80, FIELD(m.Hx.Ovld)},
    {"HY Ovld", F::Fixed0, false, 80, FIELD(m.Hy.Ovld)},
    {"XR Tilt(degree)", F::Fixed1, false, 80, FIELD(Tilt(m.XRTilt))},
    {"YR Tilt(degree)", F::Fixed1, false, 80, FIELD(Tilt(m.YRTilt))},
    {"XT Tilt(degree)", F::Fixed1, false, 80, FIELD(Tilt(m.XTTilt))},
    {"YT Tilt(degree)", F::Fixed1, false, 80, FIELD(Tilt(m.YTTilt))},
    {"Latitude", F::Fixed4, false, 80, FIELD(m.Latitude)},
    {"Longitude", F::Fixed4, false, 80, FIELD(m.Longitude)},
    {"Tx Power(%)", F::Fixed1, false, 80, FIELD(m.TxPower)},
    {"Tx +Bat(V)", F::Fixed1, false, 80, FIELD(m.TxPlusBat)},
    {"Tx -Bat(V)", F::Fixed1, false, 80, FIELD(m.TxMinusBat)},
    {"Rx +Bat(V)", F::Fixed1, false, 80, FIELD(m.RxPlusBat)},
    {"Rx -Bat(V)", F::Fixed1, false, 80, FIELD(m.RxMinusBat)},
    {"Temp.(degree)", F::Fixed0, false, 80, FIELD(m.Temperature)},
    {"Date", F::DateTime, false, 80, nullptr},
    {"Tx Level", F::Fixed0, false, 80, FIELD(m.TxLevel)},
    {"HZ Ip(mGamma)", F::Fixed2, false, 80, FIELD(m.Hz.Ip)},
    {"HZ Qip(mGamma)", F::Fixed1, false, 80, FIELD(m.Hz.Qip)},
    {"HX Ip(mGamma)", F::Fixed2, false, 80, FIELD(m.Hx.Ip)},
    {"HX Qip(mGamma)", F::Fixed1, false, 80, FIELD(m.Hx.Qip)},
    {"HY Ip(mGamma)", F::Fixed2, false, 80, FIELD(m.Hy.Ip)},
    {"HY Qip(mGamma)", F::Fixed1, false, 80, FIELD(m.Hy.Qip)},
    {"HZ Op(mGamma)", F::Fixed2, false, 80, FIELD(m.Hz.Op)},
    {"HZ Qop(mGamma)", F::Fixed1, false, 80, FIELD(m.Hz.Qop)},
    {"HX Op(mGamma)", F::Fixed2, false, 80, FIELD(m.Hx.Op)},
    {"HX Qop(mGamma)", F::Fixed1, false, 80, FIELD(m.Hx.Qop)},
    {"HY Op(mGamma)", F::Fixed2, false, 80, FIELD(m.Hy.Op)},
    {"HY Qop(mGamma)", F::Fixed1, false, 80, FIELD(m.Hy.Qop)},
    {"HZ Amp(mV)", F::Fixed2, false, 80, FIELD(m.Hz.Amp)},
    {"HX Amp(mV)", F::Fixed2, false, 80, FIELD(m.Hx.Amp)},
    {"HY Amp(mV)", F::Fixed2, false, 80, FIELD(m.Hy.Amp)},
    {"HZ Phase(mRd)", F::Fixed2, false, 80, FIELD(m.Hz.Phase)},
    {"HX Phase(mRd)", F::Fixed2, false, 80, FIELD(m.Hx.Phase)},
    {"HY Phase(mRd)", F::Fixed2, false, 80, FIELD(m.Hy.Phase)},
    {"HZ Gain", F::Fixed0, false, 80, FIELD(m.Hz.Gain)},
    {"HX Gain", F::Fixed0, false, 80, FIELD(m.Hx.Gain)},
    {"HY Gain", F::Fixed0, false, 80, FIELD(m.Hy.Gain)},
    {"Rho(Ohm.m)", F::Fixed2, false, 80, FIELD(m.Rho)},
    {"NoiseElimination", F::Fixed0, false, 80, FIELD(m.NoiseElimination & 1)},
    {"Stack", F::Fixed0, false, 80, FIELD(m.Stack)},
    {"PowerLineFreq", F::Fixed0, false, 80, FIELD(m.PowerLineFreq)},
    {"NbHarmonic", F::Fixed0, false, 80, FIELD(m.NbHarmonic)},
    {"I Noise(mA.m2)", F::Fixed2, false, 80, FIELD(m.Current.Q)},
}};
#undef FIELD

constexpr std::array<const char*, kColumnCount> MakeCaptions() {
    std::array<const char*, kColumnCount> c{};
    for (int i = 0; i < kColumnCount; ++i) c[static_cast<size_t>(i)] = kColumns[static_cast<size_t>(i)].Caption;
    return c;
}

}  // namespace

const std::array<const char*, kColumnCount> ColumnCaptions = MakeCaptions();

TabColumn DefaultTabColumn() {
    TabColumn t{};
    for (int i = 0; i < kColumnCount; ++i) t[static_cast<size_t>(i)] = Column(i).ShownByDefault ? 1 : 0;
    return t;
}

std::string TabColumnToBytes(const TabColumn& flags) {
    std::string bytes(kTabColumnSize * 4, '\0');
    for (int i = 0; i < kTabColumnSize; ++i)
        le::Put<int32_t>(reinterpret_cast<uint8_t*>(bytes.data()) + 4 * i, flags[static_cast<size_t>(i)]);
    return bytes;
}

TabColumn TabColumnFromBytes(std::string_view bytes) {
    TabColumn flags = DefaultTabColumn();
    const size_t n = std::min<size_t>(bytes.size() / 4, kTabColumnSize);
    for (size_t i = 0; i < n; ++i) {
        const int32_t v = le::Get<int32_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * i);
        if (v == 0 || v == 1) flags[i] = v;
    }
    return flags;
}

const ColumnInfo& Column(int id) { return kColumns.at(static_cast<size_t>(id)); }
const char* ColumnCaption(int id) { return Column(id).Caption; }
int ColumnWidth(int id) { return Column(id).Width; }
bool ColumnShownByDefault(int id) { return Column(id).ShownByDefault; }
ColumnForm ColumnTextForm(int id) { return Column(id).Form; }
bool ColumnClickable(int id) { return id != kColName && id != kColLoop; }

const char* ColumnPattern(int id) {
    switch (Column(id).Form) {
    case F::Fixed0: return "0";
    case F::Fixed1: return "0.0";
    case F::Fixed2: return "0.00";
    case F::Fixed4: return "0.0000";
    default: return "";
    }
}

float ColumnValue(const TMeasure& m, int id) {
    const F form = Column(id).Form;
    if (form == F::Text || form == F::Letter || form == F::DateTime) return kNoColumnValue;
    return static_cast<float>(ColumnNumber(m, id));
}

double ColumnNumber(const TMeasure& m, int id) {
    const ColumnInfo& c = Column(id);
    return c.Number ? c.Number(m) : kNoColumnValue;
}

int ColumnDecimals(int id) {
    switch (Column(id).Form) {
    case F::Fixed1: return 1;
    case F::Fixed2: return 2;
    case F::Fixed4: return 4;
    default: return 0;
    }
}

std::string ColumnText(const TMeasure& m, int id, char decimalSeparator) {
    switch (Column(id).Form) {
    case F::Text: return BoundedText(m.Name, sizeof m.Name);
    case F::Letter: return m.LoopV() ? "V" : "H";
    case F::DateTime: return ListDateText(m.Date);
    default: {
        std::string text;
        exporttext::AppendPattern(text, ColumnNumber(m, id), ColumnDecimals(id), decimalSeparator);
        return text;
    }
    }
}

std::string ListDateText(double value) {
    if (value < 1) return TimeToStr(value);
    if (value == std::floor(value)) return DateToStr(value);
    return DateToStr(value) + " " + TimeToStr(value);
}
