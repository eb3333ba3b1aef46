#pragma once
#include <memory>

#include "link/SerialControl.h"
#include "platform/PortDevices.h"

class QSerialPort;

// The serial-port control over QSerialPort. Line settings are kept while the port is closed and
// applied when it opens. Modem lines may be refused (a pty has none): that is not an error.
class SerialControlQt : public SerialControl {
public:
    explicit SerialControlQt(PortDeviceOverride devices = {});
    ~SerialControlQt() override;

    int Open() override;
    void Close() override;
    int ReadByte() override;
    int ReadByteTimed(int timeoutMs) override;
    int ReadByteBufferTimed(uint8_t* buffer, int count, int timeoutMs) override;
    int WriteByte(int b) override;
    int WriteByteBuffer(const uint8_t* buffer, int count) override;
    void ClearLineStatus() override;
    void ClearTxBuffer() override;
    int GetProperty(int index) override;
    void SetProperty(int index, int value) override;

private:
    bool IsOpen() const;
    void Apply(int index);
    int Available();

    PortDeviceOverride devices_;
    std::unique_ptr<QSerialPort> port_;
    int props_[64] = {};
};
