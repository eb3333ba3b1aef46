#pragma once
#include <memory>

#include "link/Ftdi.h"

// The FTDI backend over libftdi1 (a stub without devices when the library is missing).
std::unique_ptr<Ftdi> MakeFtdiLib();
// Makes new USB ports and GetUsbDeviceCount use libftdi1.
void InstallFtdiLib();
