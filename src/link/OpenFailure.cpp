#include "link/OpenFailure.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "link/Portvirt.h"

OpenFailure OpenFailureFromErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR: return OpenFailure::NoDevice;
    case EBUSY:
    case EAGAIN: return OpenFailure::InUse;
    case EACCES:
    case EPERM:
    case EROFS: return OpenFailure::PermissionDenied;
    default: return OpenFailure::Other;
    }
}

namespace {
const char* ReasonText(OpenFailure reason) {
    switch (reason) {
    case OpenFailure::NoDevice: return "no such device";
    case OpenFailure::InUse: return "it is in use by another program or held by a lock file";
    case OpenFailure::PermissionDenied: return "permission denied";
    case OpenFailure::NoAdapter: return "no USB adapter was found";
    case OpenFailure::NoDriver: return "the serial port driver is missing";
    default: return "";
    }
}

bool SameWords(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string PortName(int port, const OpenFailureInfo& failure) {
    if (failure.UsbAdapter) return "The USB adapter";
    std::string name = (IsBluetoothPort(port) ? "Bluetooth COM " : "COM ") + std::to_string(port);
    if (!failure.Device.empty()) name += " (" + failure.Device + ")";
    return name;
}
}  // namespace

std::string OpenFailureMessage(int port, const OpenFailureInfo& failure) {
    if (failure.Reason == OpenFailure::None || failure.Reason == OpenFailure::Refused) return {};
    std::string reason = ReasonText(failure.Reason);
    if (reason.empty())
        reason = failure.Detail.empty() ? "the system gave no reason" : failure.Detail;
    else if (!failure.Detail.empty() && !SameWords(failure.Detail, reason))  // said once: "permission denied"
        reason += " (" + failure.Detail + ")";
    return PortName(port, failure) + " could not be opened: " + reason + ".";
}
