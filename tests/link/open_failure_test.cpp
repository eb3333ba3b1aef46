#include <gtest/gtest.h>

#include <cerrno>

#include "link/link_rigs.h"

namespace {

TEST(OpenFailure, MessageNamesThePortAndTheReason) {
    struct Case {
        int port;
        OpenFailureInfo failure;
        std::string text;
    };
    const Case cases[] = {
        {2,
         {OpenFailure::NoDevice, "/dev/ttyS1", false, "No such file or directory"},
         "COM 2 (/dev/ttyS1) could not be opened: no such device (No such file or directory)."},
        {7,
         {OpenFailure::NoDevice, "/dev/rfcomm7", false, ""},
         "Bluetooth COM 7 (/dev/rfcomm7) could not be opened: no such device."},
        {1,
         {OpenFailure::InUse, "/dev/ttyS0", false, "lock file /var/lock/LCK..ttyS0, process 12 (Zelmo)"},
         "COM 1 (/dev/ttyS0) could not be opened: it is in use by another program or held by a lock file "
         "(lock file /var/lock/LCK..ttyS0, process 12 (Zelmo))."},
        {3,
         {OpenFailure::PermissionDenied, "/dev/ttyS2", false, "Permission denied"},
         "COM 3 (/dev/ttyS2) could not be opened: permission denied."},
        // The system's words say more than the reason: they stay.
        {3,
         {OpenFailure::PermissionDenied, "/dev/ttyS2", false, "Operation not permitted"},
         "COM 3 (/dev/ttyS2) could not be opened: permission denied (Operation not permitted)."},
        {99, {OpenFailure::NoAdapter, "", true, ""}, "The USB adapter could not be opened: no USB adapter was found."},
        // The kind decides, not the number: a USB port keeps whatever number the menu held.
        {1,
         {OpenFailure::InUse, "", true, "unable to claim usb device"},
         "The USB adapter could not be opened: it is in use by another program or held by a lock file (unable to "
         "claim usb device)."},
        {12,
         {OpenFailure::Other, "/dev/rfcomm12", false, "Host is down"},
         "Bluetooth COM 12 (/dev/rfcomm12) could not be opened: Host is down."},
        {4, {OpenFailure::NoDriver, "", false, ""}, "COM 4 could not be opened: the serial port driver is missing."},
        // Nothing to tell: the user's own Cancel, or no failure.
        {1, {OpenFailure::Refused, "/dev/ttyS0", false, ""}, ""},
        {1, {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenFailureMessage(c.port, c.failure), c.text);

    EXPECT_EQ(OpenFailureFromErrno(ENOENT), OpenFailure::NoDevice);
    EXPECT_EQ(OpenFailureFromErrno(EBUSY), OpenFailure::InUse);
    EXPECT_EQ(OpenFailureFromErrno(EACCES), OpenFailure::PermissionDenied);
    EXPECT_EQ(OpenFailureFromErrno(EIO), OpenFailure::Other);
}

TEST(OpenFailure, SerialPortKeepsWhyItsControlDidNotOpen) {
    LinkRig rig;
    rig.control->OpenFails = true;
    rig.control->Failure = {OpenFailure::InUse, "/dev/rfcomm7", false, "lock file /var/lock/LCK..rfcomm7"};
    rig.host.Answer(IdOk);
    EXPECT_EQ(rig.port->Open(7, 9600, 0, "", false, ""), 0);
    EXPECT_EQ(rig.port->OpenFailureText(7),
              "Bluetooth COM 7 (/dev/rfcomm7) could not be opened: it is in use by another program or held by a "
              "lock file (lock file /var/lock/LCK..rfcomm7).");

    // The user's Cancel of the connect prompt is no failure to report; a later success clears it.
    rig.host.Answer(IdCancel);
    EXPECT_EQ(rig.port->Open(7, 9600, 0, "", false, ""), 0);
    EXPECT_EQ(rig.port->LastOpenFailure.Reason, OpenFailure::Refused);
    EXPECT_EQ(rig.port->OpenFailureText(7), "");
    rig.control->OpenFails = false;
    EXPECT_EQ(rig.Open(), 1);
    EXPECT_EQ(rig.port->LastOpenFailure.Reason, OpenFailure::None);

    TPortCOM bare(rig.host, nullptr);
    EXPECT_EQ(bare.Open(2, 9600, 0, "", false, ""), 0);
    EXPECT_EQ(bare.OpenFailureText(2), "COM 2 could not be opened: the serial port driver is missing.");
}

// A control or adapter that fails without saying why has still failed: the command ends with a
// message, never in silence.
TEST(OpenFailure, APortThatFailsWithoutAReasonStillGivesAMessage) {
    {
        LinkRig rig;
        rig.control->OpenFails = true;
        rig.control->Failure = {};
        rig.host.Answer(IdOk);
        EXPECT_EQ(rig.port->Open(7, 9600, 0, "", false, ""), 0);
        EXPECT_EQ(rig.port->OpenFailureText(7), "Bluetooth COM 7 could not be opened: the system gave no reason.");
        EXPECT_TRUE(rig.port->ShowOpenFailure(7));
        EXPECT_EQ(Texts(rig.host.messages).back(), "Bluetooth COM 7 could not be opened: the system gave no reason.");
    }
    {
        LinkRig rig(true);
        rig.ftdi->OpenFails = true;
        rig.ftdi->OpenFailsWith = OpenFailure::None;
        rig.host.Answer(IdOk);
        EXPECT_EQ(rig.port->Open(kUsbPortNumber, 115200, 0, "", false, ""), 0);
        EXPECT_EQ(rig.port->OpenFailureText(kUsbPortNumber),
                  "The USB adapter could not be opened: unable to claim usb device.");
    }
}

TEST(OpenFailure, UsbPortTellsNoAdapterFromACancelAndFromAnAdapterInUse) {
    LinkRig rig(true);
    // Cancel at once: the user's choice.
    rig.host.Answer(IdCancel);
    EXPECT_EQ(rig.port->Open(kUsbPortNumber, 115200, 0, "", false, ""), 0);
    EXPECT_EQ(rig.port->OpenFailureText(kUsbPortNumber), "");

    // OK found no adapter, and the prompt came again: its Cancel ends for want of one.
    rig.ftdi->Devices = 0;
    rig.host.Answer(IdOk);
    rig.host.Answer(IdCancel);
    EXPECT_EQ(rig.port->Open(kUsbPortNumber, 115200, 0, "", false, ""), 0);
    EXPECT_EQ(rig.port->OpenFailureText(kUsbPortNumber),
              "The USB adapter could not be opened: no USB adapter was found.");

    rig.ftdi->Devices = 1;
    rig.ftdi->OpenFails = true;
    rig.host.Answer(IdOk);
    EXPECT_EQ(rig.port->Open(kUsbPortNumber, 115200, 0, "", false, ""), 0);
    EXPECT_EQ(rig.port->LastOpenFailure.Reason, OpenFailure::InUse);
    EXPECT_TRUE(rig.port->LastOpenFailure.UsbAdapter);
}

}  // namespace
