#include "platform/PortDevices.h"

#include "platform/Settings.h"

std::string PortDevicePath(int port, const PortDeviceOverride& override) {
    if (override) {
        std::string path = override(port);
        if (!path.empty()) return path;
    }
    if (port >= 1 && port <= 4) return "/dev/ttyS" + std::to_string(port - 1);
    return "/dev/rfcomm" + std::to_string(port);
}

PortDeviceOverride SettingsPortDevices(const std::string& group) {
    return [group](int port) {
        return Settings(QString::fromStdString(group))
            .ReadString("PortDevice" + QString::number(port))
            .value_or(QString())
            .toStdString();
    };
}
