#pragma once
#include <string>

// Why a port did not open, as the system told it. Both programs end a command whose port did not
// open with one message built from it, naming the port and the reason.
enum class OpenFailure {
    None,              // open, or not tried yet
    Refused,           // the user cancelled the connect prompt: nothing to say
    NoDevice,          // no such device (an unplugged adapter, an unbound Bluetooth port)
    InUse,             // another program holds the port, or its lock file
    PermissionDenied,  // the user may not open the device
    NoAdapter,         // no USB adapter found
    NoDriver,          // the port has no serial control to open it with
    Other,             // anything else: the system's own text says what
};

struct OpenFailureInfo {
    OpenFailure Reason = OpenFailure::None;
    // The device that was tried ("/dev/rfcomm7"); empty for the USB adapter.
    std::string Device;
    // The USB adapter, not a serial port, did not open.
    bool UsbAdapter = false;
    // The system's own words (an errno text, the serial library's, the USB library's).
    std::string Detail;
};

// The reason of an errno value from opening a device.
OpenFailure OpenFailureFromErrno(int err);

// The message that ends a command whose port did not open: the port (its number and device, or
// the USB adapter) and the reason. Empty when there is nothing to tell (open, or refused).
std::string OpenFailureMessage(int port, const OpenFailureInfo& failure);
