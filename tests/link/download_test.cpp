#include <gtest/gtest.h>

#include <set>

#include "base/Exception.h"
#include "base/LittleEndian.h"
#include "link/link_rigs.h"

namespace {

// A download rig: the port open, a fresh store, a progress view.
struct DownloadRig : LinkRig {
    explicit DownloadRig(bool usb = false, int n = 20) : LinkRig(usb), store(host) {
        sim.Records = SimReceiver::MakeRecords(n);
        EXPECT_GT(Open(), 0);
        host.messages.clear();
    }
    DownloadOutcome Run(int first, int last, const std::string& filter = "") {
        return store.DownloadRecords(*port, first, last, filter);
    }
    std::vector<uint8_t> Image() const { return store.FileStream.Bytes(); }
    TDravik store;
};

std::string Comment40(const std::string& name) { return name.substr(0, 40); }

TEST(Download, FillsTheStoreWithExactlyTheGoodReadings) {
    for (bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "usb" : "serial");
        DownloadRig rig(usb, 300);
        rig.sim.Code = 1;
        rig.sim.CorruptChecksum = {{5, 2}, {17, 1}, {250, 3}};
        rig.sim.ShortFrame = {{9, 1}};
        for (int n : {7, 40, 41, 299}) SimReceiver::SetErased(rig.sim.Records[static_cast<size_t>(n)]);
        rig.sim.CorruptChecksum[41] = 1;  // an erased record with a bad checksum is skipped as well

        EXPECT_EQ(rig.Run(0, 299), DownloadOutcome::Complete);
        EXPECT_TRUE(rig.host.messages.empty());

        std::vector<std::vector<uint8_t>> expected;
        for (const SimRecord& r : rig.sim.Records)
            if (!(r.Name[0] == char(0xFF) && r.Name[10] == char(0xFF))) expected.push_back(ExpectedReading(r, true));
        EXPECT_EQ(rig.store.Count(), static_cast<int>(expected.size()));
        EXPECT_EQ(rig.Image(), ExpectedImage(3, Comment40(rig.sim.SystemLine), expected));
        EXPECT_EQ(rig.store.SystemType, 3);

        // 0x0F first, 0x0F again after each bad checksum and short frame, 0x55 after each good one.
        std::multiset<uint8_t> hs(rig.sim.Handshakes.begin(), rig.sim.Handshakes.end());
        EXPECT_EQ(hs.count(0x0F), 1u + 2 + 1 + 3 + 1);
        EXPECT_EQ(hs.count(0x55), 300u);
        EXPECT_EQ(rig.host.statusTexts.front(), "Synchronization...");
        EXPECT_EQ(rig.host.statusTexts.at(1), "Synchronization... attempt 1 / 20, at most 102 s left");
        EXPECT_EQ(rig.host.statusTexts.at(2), "Connected to DRAVIK 10 Receiver v3.2 at 115200 Bds");
    }
}

TEST(Download, RequestBytesForNameFilters) {
    struct Case {
        std::string filter;
        std::vector<uint8_t> tail;
    };
    const Case cases[] = {
        {"", {0}},
        {"*", {0}},
        {"ABCDEFGHIJ", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0}},
        {"ABCDEFGHIJK", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'}},
        {"ABCDEFGHIJKLMN", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        DownloadRig rig;
        rig.Run(3, 258, c.filter);
        std::vector<uint8_t> want = {3, 0, 0, 0, 2, 1, 0, 0};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(rig.sim.Request, want);
        // The transcript: the request follows the wake-up byte directly.
        ASSERT_GE(rig.sim.Received.size(), 1 + want.size());
        EXPECT_EQ(std::vector<uint8_t>(rig.sim.Received.begin() + 1,
                                       rig.sim.Received.begin() + 1 + static_cast<long>(want.size())),
                  want);
    }
}

TEST(Download, NameFilterSelectsInTheInstrument) {
    DownloadRig rig(false, 100);
    EXPECT_EQ(rig.Run(0, 99, "LINE12CHARSX"), DownloadOutcome::Complete);
    // An 11-character filter is cut: the simulator compares whole names, so none matches.
    EXPECT_EQ(rig.store.Count(), 0);
    DownloadRig rig2(false, 100);
    EXPECT_EQ(rig2.Run(0, 99, "L100"), DownloadOutcome::Complete);
    EXPECT_EQ(rig2.store.Count(), 43);  // readings 0..49 less the seven named LINE12CHARSX
}

TEST(Download, EndMarkFirstGivesAnEmptyStoreWithItsType) {
    DownloadRig rig(false, 0);
    rig.sim.Code = 1;
    EXPECT_EQ(rig.Run(0, 10), DownloadOutcome::Complete);
    EXPECT_EQ(rig.store.Count(), 0);
    EXPECT_EQ(rig.Image(), ExpectedImage(3, Comment40(rig.sim.SystemLine), {}));
}

TEST(Download, ModelCodeTable) {
    const std::pair<int, int> cases[] = {{0, 2}, {1, 3}, {2, 2}, {5, 0}, {8 + 1, 3}};
    for (auto [code, type] : cases) {
        DownloadRig rig(false, 1);
        rig.sim.Code = code;
        rig.Run(0, 0);
        EXPECT_EQ(rig.store.SystemType, type) << code;
    }
}

TEST(Download, ARecordPastTheLastEndsTheDownloadWithoutCountingAsComplete) {
    DownloadRig rig(false, 10);
    rig.sim.IgnoreLast = true;
    // The receiver sent no end mark: it is not waiting for the erase byte.
    EXPECT_EQ(rig.Run(0, 4), DownloadOutcome::PastLast);
    EXPECT_EQ(rig.store.Count(), 5);
    EXPECT_EQ(rig.store.FileStream.Size(), kFileHeaderSize + 5 * 400);
    EXPECT_FALSE(EraseRefusal(DownloadOutcome::PastLast).empty());
    EXPECT_TRUE(EraseRefusal(DownloadOutcome::Complete).empty());
}

TEST(Download, VerticalLoopReadingsArriveWithRhoZero) {
    DownloadRig rig(false, 10);
    rig.Run(0, 9);
    ASSERT_EQ(rig.store.Count(), 10);
    EXPECT_TRUE(rig.store.Measures[0]->LoopV());
    EXPECT_EQ(rig.store.Measures[0]->Rho, 0.0f);
    EXPECT_FALSE(rig.store.Measures[1]->LoopV());
    EXPECT_EQ(rig.store.Measures[1]->Rho, 101.0f);
    EXPECT_EQ(rig.store.FrequencyIndexOf(3), 3);
    EXPECT_EQ(rig.store.FrequencyIndexOf(10), -1);
}

TEST(Download, HeaderFailuresEndWithTheirMessageAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(SimReceiver&)> setup;
        std::vector<std::string> messages;
        DownloadOutcome outcome;
    };
    const size_t identBytes = 1 + 8 + 25;  // '@', "115200\r\n", "DRAVIK 10 Receiver v3.2\r\n"
    const Case cases[] = {
        // A wake-up that failed ends the download in its one message.
        {"silent", [](SimReceiver& s) { s.Silent = true; }, {"Unknown Baudrate"}, DownloadOutcome::NoAnswer},
        {"echo without identification",
         [](SimReceiver& s) { s.DisconnectAfter = 1; },
         {"Synchronization failed: Unknown system, try a lower speed rate"},
         DownloadOutcome::NoAnswer},
        // clang-format off
        {"no code", [&](SimReceiver& s) { s.DisconnectAfter = static_cast<int64_t>(identBytes + 4); },
         {"Time out Code ???"}, DownloadOutcome::HeaderTimeout},
        {"no size", [&](SimReceiver& s) { s.DisconnectAfter = static_cast<int64_t>(identBytes + 8); },
         {"Time out Size ???"}, DownloadOutcome::HeaderTimeout},
        {"version 2", [](SimReceiver& s) { s.Version = 2; }, {"Bad Version, Upload and Install new version."},
         // clang-format on
         DownloadOutcome::BadVersion},
        {"size 384",
         [](SimReceiver& s) { s.RecordSize = 384; },
         {"Bad Version, Upload and Install new version."},
         DownloadOutcome::BadVersion},
        // The cut line leaves its rest in the input, where the header words should be.
        {"over-long identification",
         [](SimReceiver& s) { s.SpeedLine = std::string(45, '9'); },
         {"Bad Version, Upload and Install new version."},
         DownloadOutcome::BadVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadRig rig;
        c.setup(rig.sim);
        EXPECT_EQ(rig.Run(0, 10), c.outcome);
        EXPECT_EQ(Texts(rig.host.messages), c.messages);
        EXPECT_EQ(rig.store.SystemType, 0);
        EXPECT_EQ(rig.store.FileStream.Size(), 0);
        EXPECT_TRUE(rig.sim.Request.empty());
        EXPECT_LE(strnlen(rig.store.Comment, 1024), 40u);
    }
}

// The wake-up tells each attempt and the most it may still take; a Cancel (the port closed) in the
// wake-up or while the header is awaited ends the download in one message that says so.
TEST(Download, WakeUpShowsItsAttemptsAndACancelBeforeTheRecordsSaysSo) {
    const size_t identBytes = 1 + 8 + 25;
    struct Case {
        const char* what;
        bool silent;
        int64_t disconnectAfter;
        std::function<bool(const std::vector<std::string>&)> closeWhen;
    };
    const Case cases[] = {
        {"in the wake-up", true, -1,
         [](const std::vector<std::string>& s) { return s.back().find("attempt 4 / 20") != std::string::npos; }},
        {"in the header wait", false, static_cast<int64_t>(identBytes),
         [](const std::vector<std::string>& s) { return s.back().rfind("Connected to", 0) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadRig rig;
        rig.sim.Silent = c.silent;
        rig.sim.DisconnectAfter = c.disconnectAfter;
        rig.host.onProcessMessages = [&] {
            if (rig.port->GetState() > 0 && c.closeWhen(rig.host.statusTexts)) rig.port->Close();
        };
        const int64_t start = rig.host.virtualClock.TickMs();
        EXPECT_EQ(rig.Run(0, 10), DownloadOutcome::Cancelled);
        EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{kDownloadCancelled});
        EXPECT_EQ(rig.host.statusTexts.back(), kDownloadCancelled);
        EXPECT_LT(rig.host.virtualClock.TickMs() - start, 30000);
        EXPECT_EQ(rig.store.FileStream.Size(), 0);
        EXPECT_TRUE(rig.sim.Request.empty());
    }
    // A silent receiver: every attempt is told, counting down to its last.
    DownloadRig rig;
    rig.sim.Silent = true;
    EXPECT_EQ(rig.Run(0, 10), DownloadOutcome::NoAnswer);
    std::vector<std::string> attempts;
    for (const std::string& t : rig.host.statusTexts)
        if (t.find("attempt") != std::string::npos) attempts.push_back(t);
    ASSERT_EQ(attempts.size(), static_cast<size_t>(kSynchronizeAttempts));
    EXPECT_EQ(attempts.back(), "Synchronization... attempt 20 / 20, at most 6 s left");
    EXPECT_EQ(rig.host.statusTexts.back(), "Synchronization failed");
    EXPECT_EQ(SyncAttemptText(3, 20, 91001), "Synchronization... attempt 3 / 20, at most 92 s left");
}

// A Cancel in the records is the user's act, told as such, not as a failure at a position.
TEST(Download, CancelAtRecordKSaysSoAndKeepsTheReadingsBefore) {
    DownloadRig rig(false, 50);
    const int k = 23;
    rig.host.onProcessMessages = [&] {
        if (rig.store.Count() == k && rig.port->GetState() > 0) rig.port->Close();
    };
    EXPECT_EQ(rig.Run(0, 49), DownloadOutcome::Cancelled);
    EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{kDownloadCancelled});
    EXPECT_EQ(rig.host.statusTexts.back(), kDownloadCancelled);
    ASSERT_EQ(rig.store.Count(), k);
    std::vector<std::vector<uint8_t>> expected;
    for (int i = 0; i < k; ++i) expected.push_back(ExpectedReading(rig.sim.Records[static_cast<size_t>(i)], true));
    EXPECT_EQ(rig.Image(), ExpectedImage(2, Comment40(rig.sim.SystemLine), expected));
}

// A Cancel during the wake-up is told once, not as "Unknown Baudrate" and then the download's failure.
TEST(Download, CancelDuringTheWakeUpIsToldOnce) {
    DownloadRig rig(false, 5);
    rig.sim.Silent = true;
    int calls = 0;
    rig.host.onProcessMessages = [&] {
        if (++calls == 3 && rig.port->GetState() > 0) rig.port->Close();
    };
    EXPECT_EQ(rig.Run(0, 4), DownloadOutcome::Cancelled);
    EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{kDownloadCancelled});
    EXPECT_EQ(rig.store.Count(), 0);
}

TEST(Download, AnInstrumentThatStopsMidwayEndsInAMessage) {
    DownloadRig rig(false, 50);
    rig.sim.DisconnectAfter = 34 + 12 + 384 * 10 + 200;
    EXPECT_EQ(rig.Run(0, 49), DownloadOutcome::Failed);
    EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{"Error on Data: 9"});
    EXPECT_EQ(rig.store.Count(), 10);
    EXPECT_EQ(rig.store.SystemType, 2);
}

// The instrument's record number is outside input: a very negative one must not overflow the
// progress position (the undefined-behaviour sanitizer stops the test otherwise).
TEST(Download, AVeryNegativeRecordNumberIsStoredWithoutOverflow) {
    LinkRig rig;
    const SimRecord rec = SimReceiver::MakeRecords(1)[0];
    int requestLeft = -1;
    rig.link.responder = [&](uint8_t b, std::vector<uint8_t>& out) {
        if (requestLeft < 0) {
            if (b != '@') return;
            const std::string ident = "@115200\r\nDRAVIK 10\r\n";
            out.insert(out.end(), ident.begin(), ident.end());
            for (int32_t w : {1, 2, 360}) {
                uint8_t word[4];
                le::Put<int32_t>(word, w);
                out.insert(out.end(), word, word + 4);
            }
            requestLeft = 9;  // first, last and the NUL of the empty filter
            return;
        }
        if (requestLeft > 0) {
            --requestLeft;
            return;
        }
        SimRecord r = rec;
        r.Number = b == 0x0F ? INT32_MIN : -1;
        const auto frame = SimReceiver::Frame(r);
        out.insert(out.end(), frame.begin(), frame.begin() + (b == 0x0F ? 384 : 4));
    };
    ASSERT_EQ(rig.Open(), 1);
    rig.host.messages.clear();
    TDravik store(rig.host);
    EXPECT_EQ(store.DownloadRecords(*rig.port, 5, 9, ""), DownloadOutcome::Complete);
    EXPECT_TRUE(rig.host.messages.empty());
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(std::memcmp(store.Measures[0].get(), ExpectedReading(rec, true).data(), 400), 0);
}

TEST(Download, EndlessShortFramesGiveUp) {
    DownloadRig rig(false, 5);
    rig.sim.ShortFrame = {{2, 1000}};
    EXPECT_EQ(rig.Run(0, 4), DownloadOutcome::Failed);
    EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{"Error on Data: 1"});
    EXPECT_EQ(rig.store.Count(), 2);
}

// A frame has a deadline of its own: an instrument that sends the rest of a frame one byte every
// 900 ms, each byte inside its time-out, gets it asked for again and the download gives up, instead
// of holding the window for hours.
TEST(Download, ATricklingFrameCannotHoldTheDownload) {
    DownloadRig rig(false, 3);
    rig.link.responder = [&](uint8_t b, std::vector<uint8_t>& out) {
        const size_t before = rig.sim.Handshakes.size();
        rig.sim.Feed(b, out);
        if (rig.sim.Handshakes.size() == before || rig.sim.Handshakes.size() < 2 || out.size() < 384) return;
        rig.link.ArriveAt(rig.host.virtualClock.TickMs() + 900, std::vector<uint8_t>(out.begin() + 4, out.end()), 900);
        out.resize(4);
    };
    const int64_t start = rig.host.virtualClock.TickMs();
    EXPECT_EQ(rig.Run(0, 2), DownloadOutcome::Failed);
    EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{"Error on Data: 0"});
    EXPECT_EQ(rig.store.Count(), 1);
    EXPECT_LT(rig.host.virtualClock.TickMs() - start, 25 * 20000);
}

TEST(Erase, AfterACompleteDownloadSendsItsByteAndReadsLastMinusFirst) {
    for (auto [first, last] : {std::pair{0, 19}, std::pair{4, 4}}) {
        DownloadRig rig;
        ASSERT_EQ(rig.Run(first, last), DownloadOutcome::Complete);
        const size_t sent = rig.sim.Received.size();
        EraseRecords(*rig.port, first, last);
        EXPECT_TRUE(rig.sim.EraseReceived);
        EXPECT_EQ(rig.sim.Received.size(), sent + 1);
        EXPECT_EQ(rig.sim.Received.back(), 85);
        EXPECT_EQ(rig.link.rx.size(), 0u);
        EXPECT_EQ(rig.host.statusTexts.back(), "Delete Data...");
    }
}

TEST(Erase, ASilentInstrumentEndsTheEraseInAnException) {
    DownloadRig rig;
    ASSERT_EQ(rig.Run(0, 19), DownloadOutcome::Complete);
    rig.sim.EraseReplies = 3;
    EXPECT_THROW(EraseRecords(*rig.port, 0, 19), Exception);
}

TEST(Decode, RecordToReading) {
    SimRecord r = SimReceiver::MakeRecords(4)[3];  // a 12-character name without NUL
    TMeasure m;
    DecodeInstrumentRecord(r.Data.data(), r.Name, r.Time, true, m);
    const auto want = ExpectedReading(r, true);
    EXPECT_EQ(std::memcmp(&m, want.data(), 400), 0);
    EXPECT_EQ(std::string(m.Name), "LINE12CHARSX");
    EXPECT_TRUE(IsErasedName("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"));
    EXPECT_FALSE(IsErasedName("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE"));
}

}  // namespace

namespace {

TEST(Download, StopsAt64000ReadingsWithoutClaimingCompletion) {
    DownloadRig rig(false, kMaxMeasures + 1);
    EXPECT_EQ(rig.Run(0, kMaxMeasures + 5), DownloadOutcome::StoreFull);
    EXPECT_EQ(rig.store.Count(), kMaxMeasures);
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_EQ(rig.store.FileStream.Size(), kFileHeaderSize + 400 * kMaxMeasures);
    // Readings were left in the instrument: an erase would destroy readings never stored.
    EXPECT_EQ(EraseRefusal(DownloadOutcome::StoreFull),
              "64000 readings were downloaded and the rest was not: the instrument's memory was not erased.");
}

}  // namespace

namespace {

// Cancel in the middle of a frame: the read comes back short on the closed port, and the download
// ends at once. The retry pause of a short frame must not follow a close: a Cancel ends the
// transfer within the second its Close takes.
TEST(Download, CancelDuringARecordEndsWithinASecond) {
    for (bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "usb" : "serial");
        DownloadRig rig(usb, 20);
        rig.sim.ShortFrame = {{5, 1}};  // the frame of record 5 stops after 100 bytes
        int64_t cancelledAt = -1;
        rig.host.onProcessMessages = [&] {
            if (cancelledAt < 0 && rig.sim.FramesSent == 6 && rig.link.rx.empty() && rig.port->GetState() > 0) {
                cancelledAt = rig.host.virtualClock.TickMs();
                rig.port->Close();
            }
        };
        EXPECT_EQ(rig.Run(0, 19), DownloadOutcome::Cancelled);
        ASSERT_GE(cancelledAt, 0);
        EXPECT_LE(rig.host.virtualClock.TickMs() - cancelledAt, 1000);
        EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{kDownloadCancelled});
        EXPECT_EQ(rig.store.Count(), 5);
    }
}

}  // namespace
