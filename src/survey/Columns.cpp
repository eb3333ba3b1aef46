#include "survey/Columns.h"

#include <cmath>

#include "base/DateTime.h"
#include "base/NumberFormat.h"
#include "base/Text.h"
#include "survey/ExportText.h"

namespace {

using F = ColumnForm;

constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
    {"Name", F::Text, true, 96},
    {"X Rx(m)", F::Fixed2, true, 80},
    {"Y Rx(m)", F::Fixed2, true, 80},
    {"Z Rx(m)", F::Fixed2, true, 80},
    {"Tx<->Rx(m)", F::Fixed2, true, 80},
    {"Loop", F::Letter, true, 40},
    {"Freq.(Hz)", F::Fixed1, true, 80},
    {"Moment(mA.m2)", F::Fixed1, true, 80},
    {"Primary Field(mGamma)", F::Fixed2, true, 80},
    {"HZ Ip(%)", F::Fixed2, true, 80},
    {"HX Ip(%)", F::Fixed2, true, 80},
    {"HY Ip(%)", F::Fixed2, true, 80},
    {"HZ Op(%)", F::Fixed2, true, 80},
    {"HX Op(%)", F::Fixed2, true, 80},
    {"HY Op(%)", F::Fixed2, true, 80},
    {"HZ Mod(mGamma)", F::Fixed2, true, 80},
    {"HZ Q(mGamma)", F::Fixed2, true, 80},
    {"HX Mod(mGamma)", F::Fixed2, true, 80},
    {"HX Q(mGamma)", F::Fixed2, true, 80},
    {"HY Mod(mGamma)", F::Fixed2, true, 80},
    {"HY Q(mGamma)", F::Fixed2, true, 80},
    {"HZ Ovld", F::Fixed0, true, 80},
    {"HX Ovld", F::Fixed0, true, 80},
    {"HY Ovld", F::Fixed0, false, 80},
    {"XR Tilt(degree)", F::Fixed1, false, 80},
    {"YR Tilt(degree)", F::Fixed1, false, 80},
    {"XT Tilt(degree)", F::Fixed1, false, 80},
    {"YT Tilt(degree)", F::Fixed1, false, 80},
    {"Latitude", F::Fixed4, false, 80},
    {"Longitude", F::Fixed4, false, 80},
    {"Tx Power(%)", F::Fixed1, false, 80},
    {"Tx +Bat(V)", F::Fixed1, false, 80},
    {"Tx -Bat(V)", F::Fixed1, false, 80},
    {"Rx +Bat(V)", F::Fixed1, false, 80},
    {"Rx -Bat(V)", F::Fixed1, false, 80},
    {"Temp.(degree)", F::Fixed0, false, 80},
    {"Date", F::DateTime, false, 80},
    {"Tx Level", F::Fixed0, false, 80},
    {"HZ Ip(mGamma)", F::Fixed2, false, 80},
    {"HZ Qip(mGamma)", F::Fixed1, false, 80},
    {"HX Ip(mGamma)", F::Fixed2, false, 80},
    {"HX Qip(mGamma)", F::Fixed1, false, 80},
    {"HY Ip(mGamma)", F::Fixed2, false, 80},
    {"HY Qip(mGamma)", F::Fixed1, false, 80},
    {"HZ Op(mGamma)", F::Fixed2, false, 80},
    {"HZ Qop(mGamma)", F::Fixed1, false, 80},
    {"HX Op(mGamma)", F::Fixed2, false, 80},
    {"HX Qop(mGamma)", F::Fixed1, false, 80},
    {"HY Op(mGamma)", F::Fixed2, false, 80},
    {"HY Qop(mGamma)", F::Fixed1, false, 80},
    {"HZ Amp(mV)", F::Fixed2, false, 80},
    {"HX Amp(mV)", F::Fixed2, false, 80},
    {"HY Amp(mV)", F::Fixed2, false, 80},
    {"HZ Phase(mRd)", F::Fixed2, false, 80},
    {"HX Phase(mRd)", F::Fixed2, false, 80},
    {"HY Phase(mRd)", F::Fixed2, false, 80},
    {"HZ Gain", F::Fixed0, false, 80},
    {"HX Gain", F::Fixed0, false, 80},
    {"HY Gain", F::Fixed0, false, 80},
    {"Rho(Ohm.m)", F::Fixed2, false, 80},
    {"NoiseElimination", F::Fixed0, false, 80},
    {"Stack", F::Fixed0, false, 80},
    {"PowerLineFreq", F::Fixed0, false, 80},
    {"NbHarmonic", F::Fixed0, false, 80},
    {"I Noise(mA.m2)", F::Fixed2, false, 80},
}};

constexpr std::array<const char*, kColumnCount> MakeCaptions() {
    std::array<const char*, kColumnCount> c{};
    for (int i = 0; i < kColumnCount; ++i) c[static_cast<size_t>(i)] = kColumns[static_cast<size_t>(i)].Caption;
    return c;
}

double Tilt(float radians) { return static_cast<double>(radians) * kDegreesPerRadian; }

// The number behind a numeric column, at the precision the list formats it from.
double NumberOf(const TMeasure& m, int id) {
    switch (id) {
    case 1: return m.XRx;
    case 2: return m.YRx;
    case 3: return m.ZRx;
    case 4: return m.Separation;
    case 6: return m.Current.Frequency;
    case 7: return m.Current.Amp;
    case 8: return m.PrimaryField;
    case 9: return m.HzIp;
    case 10: return m.HxIp;
    case 11: return m.HyIp;
    case 12: return m.HzOp;
    case 13: return m.HxOp;
    case 14: return m.HyOp;
    case 15: return m.Hz.Mod;
    case 16: return m.Hz.Q;
    case 17: return m.Hx.Mod;
    case 18: return m.Hx.Q;
    case 19: return m.Hy.Mod;
    case 20: return m.Hy.Q;
    case 21: return m.Hz.Ovld;
    case 22: return m.Hx.Ovld;
    case 23: return m.Hy.Ovld;
    case 24: return Tilt(m.XRTilt);
    case 25: return Tilt(m.YRTilt);
    case 26: return Tilt(m.XTTilt);
    case 27: return Tilt(m.YTTilt);
    case 28: return m.Latitude;
    case 29: return m.Longitude;
    case 30: return m.TxPower;
    case 31: return m.TxPlusBat;
    case 32: return m.TxMinusBat;
    case 33: return m.RxPlusBat;
    case 34: return m.RxMinusBat;
    case 35: return m.Temperature;
    case 37: return m.TxLevel;
    case 38: return m.Hz.Ip;
    case 39: return m.Hz.Qip;
    case 40: return m.Hx.Ip;
    case 41: return m.Hx.Qip;
    case 42: return m.Hy.Ip;
    case 43: return m.Hy.Qip;
    case 44: return m.Hz.Op;
    case 45: return m.Hz.Qop;
    case 46: return m.Hx.Op;
    case 47: return m.Hx.Qop;
    case 48: return m.Hy.Op;
    case 49: return m.Hy.Qop;
    case 50: return m.Hz.Amp;
    case 51: return m.Hx.Amp;
    case 52: return m.Hy.Amp;
    case 53: return m.Hz.Phase;
    case 54: return m.Hx.Phase;
    case 55: return m.Hy.Phase;
    case 56: return m.Hz.Gain;
    case 57: return m.Hx.Gain;
    case 58: return m.Hy.Gain;
    case 59: return m.Rho;
    case 60: return m.NoiseElimination & 1;
    case 61: return m.Stack;
    case 62: return m.PowerLineFreq;
    case 63: return m.NbHarmonic;
    case 64: return m.Current.Q;
    default: return kNoColumnValue;
    }
}

}  // namespace

const std::array<const char*, kColumnCount> ColumnCaptions = MakeCaptions();

TabColumn DefaultTabColumn() {
    TabColumn t{};
    for (int i = 0; i < kColumnCount; ++i) t[static_cast<size_t>(i)] = Column(i).ShownByDefault ? 1 : 0;
    return t;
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
    return static_cast<float>(NumberOf(m, id));
}

double ColumnNumber(const TMeasure& m, int id) { return NumberOf(m, id); }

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
        exporttext::AppendPattern(text, NumberOf(m, id), ColumnDecimals(id), decimalSeparator);
        return text;
    }
    }
}

std::string ListDateText(double value) {
    if (value < 1) return TimeToStr(value);
    if (value == std::floor(value)) return DateToStr(value);
    return DateToStr(value) + " " + TimeToStr(value);
}
