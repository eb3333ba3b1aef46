#pragma once
#include <memory>
#include <string>

#include "link/Ftdi.h"

// The USB ids of the adapter to look for. 0 and 0: FTDI's own (vendor 0x0403 with its usual
// products), as libftdi1 lists them.
struct UsbIds {
    int vendor = 0;
    int product = 0;
};

// "UsbVendorId" and "UsbProductId" of a settings group, each hexadecimal as lsusb shows it
// ("0403", or "0x0403"), 1 to FFFF; FTDI's own unless both are there and valid.
UsbIds UsbIdsFromSettings(const std::string& group);

// The FTDI backend over libftdi1 (a stub without devices when the library is missing).
std::unique_ptr<Ftdi> MakeFtdiLib(UsbIds ids = {});
// Makes new USB ports and GetUsbDeviceCount use libftdi1, looking for adapters with these ids.
void InstallFtdiLib(UsbIds ids = {});
