#pragma once
#include <functional>
#include <string>

// A device path set for a port number, or "" for the default; the settings ("PortDevice<N>").
using PortDeviceOverride = std::function<std::string(int port)>;

// The device behind a port number: 1-4 /dev/ttyS0-3, any other /dev/rfcommN, unless overridden.
std::string PortDevicePath(int port, const PortDeviceOverride& override = {});

// The overrides kept in a settings group ("PortDevice<N>" there).
PortDeviceOverride SettingsPortDevices(const std::string& group);
