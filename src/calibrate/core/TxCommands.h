#pragma once
#include <cstdint>
#include <string>

#include "calibrate/core/DravikTx.h"

namespace calib {

// The link work of the transmitter commands of the main window, with their failure handling. The
// window locks and restores its controls around them and opens the port first; these run with the
// port open. Each failure is written bold red into the events log, calibration mode is left, the
// text is shown in a stop-icon box and the port is closed; the result is then false. A failure
// after another unit answered, before its image came, leaves the record as it was; a serial number
// the command wrote stays in the record.

// One command at a time: while one runs (its transfers let window messages run), the others return
// false at once and touch nothing.
bool TxCommandRunning();

// Wake-up, EnterCalibMode, GetNum, GetBat, Import_EEP, ExitCalibMode, the events-log line. On
// failure the log line is "Failed To Download From Dravik Tx" and the caller drops the record; the
// operator's STOP in the wake-up is told as "Download From Dravik Tx Stopped", no failure, and the
// record is dropped as well.
bool RunTxDownload(TDravikTx& tx, TxView& view);

// After the operator confirmed: EnterCalibMode, Export_EEP, ExitCalibMode, then the port closes.
// No events-log line on failure.
bool RunTxUpload(TDravikTx& tx, TxView& view);

// EnterCalibMode, GetIdent, "Serial Number Changed", GetNum, Import_EEP, ExitCalibMode.
bool RunTxSerialChange(TDravikTx& tx, TxView& view, uint16_t serial);

enum class TxCalibration { Vin, Bridge, Gains, Current, Capa0, Capa1, Inclino0, Inclino1 };
// One calibration button: shunt check (current), EnterCalibMode, GetBat, GetNum, Import_EEP when
// another transmitter answers, preconditions, the procedure (tag 0: all frequencies, 1 to 10: that
// index), its "... Calibrated" log line, Import_EEP, ExitCalibMode. shuntText: milliohms.
bool RunTxCalibration(TDravikTx& tx, TxView& view, TxCalibration which, int tag, const std::string& shuntText = "");

// Emission tests, after the level (and dead time) were checked: EnterCalibMode, GetBat, GetNum,
// loop check, the emission until STOP, half a second, GetNum, Import_EEP, ExitCalibMode.
bool RunTxEmission(TDravikTx& tx, TxView& view, bool multi, int level, int deadTimeS = 0);

// Range checks of the emission edits; the message texts, empty when the value is good.
std::string CheckEmissionLevel(const std::string& text, int& level);
std::string CheckDeadTime(const std::string& text, int& seconds);

}  // namespace calib
