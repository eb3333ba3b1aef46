#include "calibrate/core/TxCommands.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>

#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "calibrate/core/Portvirt.h"

namespace calib {

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool ParseInt(const std::string& text, long long& value) {
    std::string t = Trim(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && p == t.data() + t.size();
}

void Check(int result, const char* failureText) {
    if (result != TxOk) throw Exception(failureText);
}

// The operator's STOP while the transmitter had not answered yet: no failure, and no calibration
// mode to leave.
struct Stopped : Exception {
    using Exception::Exception;
};

// The failure catch of every transmitter command.
void Fail(TDravikTx& tx, TxView& view, const std::string& text, const std::string* logText) {
    if (logText != nullptr) view.AppendLog(*logText, true, kColourRed);
    try {
        tx.ExitCalibMode(view);
    } catch (const std::exception&) {
        // the port is going away anyway
    }
    view.MessageBox(text, "", MsgButtons::Ok, MsgIcon::Error);
    if (::TPortVirt* port = view.Port()) port->Close();
}

// A STOP is told as the operator's own act, in the log's regular lines.
void Stop(TxView& view, const std::string& text) {
    view.AppendLog(text, false, kColourBlack);
    view.MessageBox(text, "", MsgButtons::Ok, MsgIcon::Information);
    if (::TPortVirt* port = view.Port()) port->Close();
}

// A command in progress lets window messages run during its transfers; a second command started
// from one of them would use the record and the port under the first.
bool commandRunning = false;

struct RunningCommand {
    RunningCommand() { commandRunning = true; }
    ~RunningCommand() { commandRunning = false; }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;
};

// What the record held when the command began, and what the command learnt of the unit since.
struct RecordSnapshot {
    explicit RecordSnapshot(const TDravikTx& tx)
        : eeprom(tx.Eeprom), ident(tx.Ident), prevIdent(tx.PrevIdent), supply(tx.SupplyStatus) {
        std::memcpy(trailer, tx.EepromTrailer, 4);
    }
    // A command that failed after another transmitter answered, before its image came, would leave
    // one unit's identification over another's calibration: the record goes back to what it was.
    void RestoreIfMixed(TDravikTx& tx) const {
        // The unit this command wrote a serial number into holds that number now, whether or not it
        // was read back: it is no other unit.
        if (serialWritten && (tx.Ident.SerialNumber == ident.SerialNumber || tx.Ident.SerialNumber == *serialWritten)) {
            tx.Ident.SerialNumber = *serialWritten;
            return;
        }
        if (tx.Ident.SerialNumber == ident.SerialNumber || imageRead) return;
        tx.Eeprom = eeprom;
        tx.Ident = ident;
        tx.PrevIdent = prevIdent;
        tx.SupplyStatus = supply;
        std::memcpy(tx.EepromTrailer, trailer, 4);
    }
    TTxEeprom eeprom;
    TTxIdent ident, prevIdent;
    TTxSupply supply;
    uint8_t trailer[4];
    // The image of the unit that answered came in this command.
    bool imageRead = false;
    // The serial number this command wrote into the unit.
    std::optional<uint32_t> serialWritten;
};

// Runs `body` (given the snapshot when it takes one); a failure goes through the failure catch and
// gives false. Refused, with nothing done, while another command runs.
template <typename Body>
bool Guarded(TDravikTx& tx, TxView& view, bool logIt, const std::string& fixedLog, Body body) {
    if (commandRunning) return false;
    RunningCommand running;
    RecordSnapshot before(tx);
    try {
        if constexpr (std::is_invocable_v<Body, RecordSnapshot&>)
            body(before);
        else
            body();
        return true;
    } catch (const Stopped& e) {
        Stop(view, e.what());
        return false;
    } catch (const std::exception& e) {
        before.RestoreIfMixed(tx);
        const std::string text = e.what();
        const std::string& log = fixedLog.empty() ? text : fixedLog;
        Fail(tx, view, text, logIt ? &log : nullptr);
        return false;
    }
}

// Import_EEP, any result but 0 a failure, noting for the restore that the image of the unit that
// answered reached the record (a bad image that came twice alike does).
void Import(TDravikTx& tx, TxView& view, RecordSnapshot& before) {
    const int result = tx.Import_EEP(view);
    if (result == TxOk || result == TxBadImage) before.imageRead = true;
    Check(result, "Communication Error - Import_EEP()");
}

void EnterBatNum(TDravikTx& tx, TxView& view) {
    Check(tx.EnterCalibMode(view), "Communication Error - EnterCalibMode()");
    Check(tx.GetBat(view), "Communication Error - GetBat()");
    Check(tx.GetNum(view), "Communication Error - GetNum()");
}

void ImportExit(TDravikTx& tx, TxView& view, RecordSnapshot& before) {
    Import(tx, view, before);
    Check(tx.ExitCalibMode(view), "Communication Error - ExitCalibMode()");
}

// The shunt typed in milliohms, in ohm as a 32-bit float.
float ShuntFromText(const std::string& text) {
    std::string t = Trim(text);
    const char sep = UserDecimalSeparator();
    for (char& c : t)
        if (c == sep) c = '.';
    // Not strtod: the windows set the C library's locale, whose separator may not be '.'.
    double mOhm = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), mOhm);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw Exception("'" + Trim(text) + "' is not a valid floating point value");
    const float ohm = static_cast<float>(mOhm * 0.001);
    // The single against the exact bounds: 98.9 milliohms lies below 0.0989 once held in 32 bits.
    if (!(static_cast<double>(ohm) >= 0.0989 && static_cast<double>(ohm) <= 0.1011))
        throw Exception("Please enter a valid shunt value");
    return ohm;
}

struct CalibrationTexts {
    const char* refused;
    const char* failure;
    const char* log;
};

}  // namespace

bool TxCommandRunning() { return commandRunning; }

bool RunTxDownload(TDravikTx& tx, TxView& view) {
    return Guarded(tx, view, true, "Failed To Download From Dravik Tx", [&] {
        const int woken = tx.WakeUp(view);
        // STOP during the wake-up: nothing more goes to a transmitter that never answered.
        if (woken == TxRefused) throw Stopped("Download From Dravik Tx Stopped");
        Check(woken, "Communication Error - EnterCalibMode()");
        Check(tx.EnterCalibMode(view), "Communication Error - EnterCalibMode()");
        Check(tx.GetNum(view), "Communication Error - GetNum()");
        Check(tx.GetBat(view), "Communication Error - GetBat()");
        const int image = tx.Import_EEP(view);
        if (image == TxBadImage)
            view.MessageBox("Transfer integrity : OK,\nEEprom integrity : BAD", "", MsgButtons::Ok, MsgIcon::Warning);
        else
            Check(image, "Communication Error - Import_EEP()");
        Check(tx.ExitCalibMode(view), "Communication Error - ExitCalibMode()");
        view.AppendLog("Download From Dravik Tx #" + std::to_string(tx.Ident.SerialNumber), false, kColourBlack);
        tx.Display(view);
    });
}

bool RunTxUpload(TDravikTx& tx, TxView& view) {
    return Guarded(tx, view, false, "", [&] {
        Check(tx.EnterCalibMode(view), "Communication Error - EnterCalibMode()");
        Check(tx.Export_EEP(view), "Communication Error - Export_EEP()");
        Check(tx.ExitCalibMode(view), "Communication Error - ExitCalibMode()");
        if (::TPortVirt* port = view.Port()) port->Close();
    });
}

bool RunTxSerialChange(TDravikTx& tx, TxView& view, uint16_t serial) {
    return Guarded(tx, view, true, "", [&](RecordSnapshot& before) {
        Check(tx.EnterCalibMode(view), "Communication Error - EnterCalibMode()");
        const int r = tx.GetIdent(view, serial);
        if (r == TxRefused) throw Exception("Failed To Write Serial Number");
        Check(r, "Communication Error - GetIdent()");
        before.serialWritten = serial;
        view.AppendLog("Serial Number Changed", false, kColourBlack);
        Check(tx.GetNum(view), "Communication Error - GetNum()");
        ImportExit(tx, view, before);
    });
}

bool RunTxCalibration(TDravikTx& tx, TxView& view, TxCalibration which, int tag, const std::string& shuntText) {
    const bool all = tag == 0;  // a tag beyond 10 fails in the procedure, before any byte
    return Guarded(tx, view, true, "", [&](RecordSnapshot& before) {
        float shunt = 0;
        if (which == TxCalibration::Current) shunt = ShuntFromText(shuntText);
        EnterBatNum(tx, view);
        if (tx.Ident.SerialNumber != tx.PrevIdent.SerialNumber) Import(tx, view, before);

        const bool capas = which == TxCalibration::Capa0 || which == TxCalibration::Capa1;
        const int loop = which == TxCalibration::Capa1 || which == TxCalibration::Inclino1 ? 1 : 0;
        if (which == TxCalibration::Current && tx.Eeprom.Tab_Mon[ItemGains] != 0x3FF)
            throw Exception("You must perform gains calibration prior to this calibration");
        if (capas && tx.Eeprom.Tab_Mon[ItemMeasure] != 3)
            throw Exception("You must perform 'Measure channels calibration' prior to this calibration");
        if ((capas || which == TxCalibration::Inclino0 || which == TxCalibration::Inclino1) &&
            tx.Ident.LoopNumber != loop)
            throw Exception("Loop " + std::to_string(loop) + " must be connected - Calibration aborted");

        int result = TxOk;
        CalibrationTexts texts{};
        std::string loopCapas = "Loop " + std::to_string(loop) + " Capacitors";
        std::string loopIncl = "Loop " + std::to_string(loop) + " Inclinometers";
        std::string refused, failure, log;
        switch (which) {
        case TxCalibration::Vin:
            result = tx.Calib_V(view);
            texts = {"Failed To Calibrate Vin +24V +18V +12V", "Communication Error - Calib_V()",
                     "Vin +24V +18V +12V Calibrated"};
            break;
        case TxCalibration::Bridge:
            result = tx.Calib_Bridge(view);
            texts = {"Failed To Calibrate Bridge Voltage", "Communication Error - Calib_Bridge()",
                     "Bridge Voltage Calibrated"};
            break;
        case TxCalibration::Gains:
            result = all ? tx.Calib_All_Gains(view) : tx.Calib_Gains(view, tag);
            texts = all ? CalibrationTexts{"Failed To Calibrate Gains", "Communication Error - Calib_All_Gains()",
                                           "Gains Calibrated"}
                        : CalibrationTexts{"Failed To Calibrate Gain", "Communication Error - Calib_Gains()",
                                           "Gain Calibrated"};
            break;
        case TxCalibration::Current:
            result = all ? tx.Calib_All_Current(view, shunt) : tx.Calib_Current(view, tag, shunt);
            texts = all ? CalibrationTexts{"Failed To Calibrate Currents", "Communication Error - Calib_All_Current()",
                                           "Currents Calibrated"}
                        : CalibrationTexts{"Failed To Calibrate Current", "Communication Error - Calib_Current()",
                                           "Current Calibrated"};
            break;
        case TxCalibration::Capa0:
        case TxCalibration::Capa1:
            result = all ? tx.Calib_All_Capas(view, loop) : tx.Calib_Capas(view, loop, tag);
            refused = "Failed To Calibrate " + loopCapas;
            failure = all ? "Communication Error - Calib_All_Capas()" : "Communication Error - Calib_Capas()";
            log = loopCapas + " Calibrated";
            break;
        case TxCalibration::Inclino0:
        case TxCalibration::Inclino1:
            result = tx.Calib_Inclino(view, loop);
            refused = "Failed To Calibrate " + loopIncl;
            failure = "Communication Error - Calib_Inclino()";
            log = loopIncl + " Calibrated";
            break;
        }
        if (texts.log != nullptr) {
            refused = texts.refused;
            failure = texts.failure;
            log = texts.log;
        }
        if (result == TxBatteryLow && capas) throw Exception("Tx Battery Pack Too Low To Calibrate " + loopCapas);
        if (result == TxRefused) throw Exception(refused);
        if (result != TxOk) throw Exception(failure);
        view.AppendLog(log, false, kColourBlack);
        ImportExit(tx, view, before);
    });
}

bool RunTxEmission(TDravikTx& tx, TxView& view, bool multi, int level, int deadTimeS) {
    return Guarded(tx, view, true, "", [&](RecordSnapshot& before) {
        EnterBatNum(tx, view);
        if (tx.Ident.LoopNumber != 0 && tx.Ident.LoopNumber != 1)
            throw Exception(multi ? "A loop must be connected to start multi emission"
                                  : "A loop must be connected to start auto emission");
        const int r = multi ? tx.EmMulti(view, level) : tx.EmAuto(view, level, deadTimeS);
        if (r == TxBatteryLow) throw Exception("Battery Pack Too Low");
        if (r != TxOk) throw Exception(multi ? "Communication Error - EmMulti()" : "Communication Error - EmAuto()");
        view.SetStatusText("Sleep 0.5s");
        view.ProcessMessages();
        view.GetClock().SleepMs(500);
        view.SetStatusText("");
        view.ProcessMessages();
        // What arrived by now is the end of the emission, not an answer to what follows.
        if (::TPortVirt* port = OpenTxPort(view)) port->ClearRx();
        Check(tx.GetNum(view), "Communication Error - GetNum()");
        ImportExit(tx, view, before);
    });
}

std::string CheckEmissionLevel(const std::string& text, int& level) {
    long long v = 0;
    if (!ParseInt(text, v) || v < 1 || v > 255) return "Tx Level must be in the range [1-255]";
    level = static_cast<int>(v);
    return {};
}

std::string CheckDeadTime(const std::string& text, int& seconds) {
    long long v = 0;
    if (!ParseInt(text, v) || v < 10 || v > 60) return "Dead Time must be in the range [10-60]";
    seconds = static_cast<int>(v);
    return {};
}

}  // namespace calib
