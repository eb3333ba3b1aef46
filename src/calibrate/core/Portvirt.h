#pragma once
#include <functional>
#include <memory>
#include <string>

#include "link/Ftdi.h"
#include "link/Portvirt.h"
#include "link/SerialControl.h"

namespace calib {

// The calibration program keeps one port object over many short transfers, using the link's
// port interface unchanged: its kinds (calib::TPortUSB, calib::TPortCOM) derive from the link's.
using ::TPortVirt;

// The rate of every transfer of the calibration program.
constexpr int kCalibBaud = 19200;

// What the calibration kinds add: the object binds itself to the port of its first successful
// Open. Nothing clears it; Close leaves it set.
class PortLock {
public:
    virtual ~PortLock() = default;
    int Locked = 0;

protected:
    void NoteState(int state) {
        if (state > 0) Locked = 1;
    }
};

// True for a calibration port object that is locked; false for null and for any other object.
bool IsLocked(const TPortVirt* port);

// Sends length bytes in order, each through PutCom (which throws on a closed port).
void PutBuffer(TPortVirt& port, const void* data, int length);

// The program's one port object; null at start and after the receiver dialog releases it.
extern std::unique_ptr<TPortVirt> LinkPort;

// Where new serial port objects get their control (the windows install the real one; tests an
// in-memory one). Without a factory a serial port object has no control and never opens.
using SerialControlFactory = std::function<std::unique_ptr<SerialControl>()>;
void SetSerialControlFactory(SerialControlFactory factory);

// The rule for LinkPort: made when there is none (USB when useUsb, serial otherwise), deleted and
// made anew when it exists unlocked, reused when locked. Returns the object.
TPortVirt& AcquireLinkPort(Host& host, bool useUsb);

// AcquireLinkPort, then Open at 19200 baud on `port` with no write delay and empty modem and dial
// strings. True only when Open returned that port number; otherwise the one message that names the
// port and why it did not open has been shown.
bool OpenLinkPort(Host& host, bool useUsb, int port);

// Closes LinkPort when it is open (state 1 or more), keeping the object and its lock (the main
// window at exit, the transmitter commands).
void CloseLinkPort();

// Closes LinkPort and empties it, which ends the lock (the receiver dialog's Cancel and closing).
// The object itself is deleted, and its device freed, when the next port object is made: a
// transfer may still be waiting inside it, and then fails on the closed port.
void ReleaseLinkPort();

// Closes and deletes every port object, the released one too (the main window going away: the
// objects work through it and must not outlive it).
void DropLinkPorts();

// The port menu while a port is locked.
constexpr char kPortLockedText[] = "Communication port locked, please quit program before changing it";
constexpr char kPortLockedCaption[] = "Warning";
enum class PortChoice {
    Take,          // move the check mark and take the new port number
    Ignore,        // locked, same port chosen again: nothing at all
    RefuseLocked,  // locked, another port: show kPortLockedText and change nothing
};
// The menu item with Tag `tag` was chosen while `portNum` is the current port.
PortChoice ChoosePort(int tag, int portNum);

}  // namespace calib
