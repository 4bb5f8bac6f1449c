/*
 * Tests AnalyzerDevice against a scripted USB library and a virtual clock. The cases cover:
 * choosing and opening the device by its two id strings, the frame sent on open, and the rule that
 * accepts a 48-byte report by length, checksum and a fresh sequence byte. They also cover the time
 * and count limits on unusable reads, the output, DAC and current commands, the decoding of status
 * and calibration words into volts, amps and temperature, automatic range changes, and the
 * calibration text. Reports are built with TestReport, and diagnostics are caught in a string
 * stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "device/AnalyzerDevice.h"
#include "device/DeviceIdentity.h"
#include "platform/time/VirtualClock.h"
#include "tests/support/Checked.h"
#include "tests/support/ScriptedUsbLibrary.h"
#include "tests/support/TestReport.h"

namespace R = DeviceProtocol::Report;
using Frame = std::array<std::uint8_t, 18>;

namespace {

// A report told apart from others by its byte 0.
std::vector<std::uint8_t> Marked(std::uint8_t mark, std::uint8_t sequence, bool damaged = false) {
    // damaged=true makes Bytes produce a report whose checksum fails, which is reported as a
    // checksum mismatch.
    return TestReport().Byte(R::kOutputs, mark).Sequence(sequence).Bytes(damaged);
}

// Open queues the first report before construction, because the constructor reads it while
// opening, and then clears the library's records so each test counts only its own frames, calls
// and reads.
class DeviceTest : public ::testing::Test {
protected:
    // Opens a device whose first report is `first`.
    std::unique_ptr<AnalyzerDevice> Open(std::vector<std::uint8_t> first = Marked(0, 0x81)) {
        usb.QueueReport(first);
        auto device = std::make_unique<AnalyzerDevice>(usb, clock, "FNM Ardan", "4.10");
        device->SetDiagnosticStream(diagnostics);
        usb.frames.clear();
        usb.calls.clear();
        usb.readCount = 0;
        return device;
    }

    // Each test gets its own library, clock and stream; clock links are set per test where reads
    // must advance time.
    ScriptedUsbLibrary usb;
    VirtualClock clock;
    std::ostringstream diagnostics;
};

// countResult and openResult are the library's return codes; status is what GetOpenStatus must
// report.
struct SelectionCase {
    const char* name;
    std::vector<ScriptedUsbLibrary::Device> devices;
    int countResult;
    int openResult;
    bool firstReport;
    std::int32_t status;
    int openedIndex;  // -1: the library's open is never called
};

class SelectionTest : public DeviceTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, OpenStatusAndSelectedIndex) {
    const SelectionCase& c = GetParam();
    usb.devices = c.devices;
    usb.countResult = c.countResult;
    usb.openResult = c.openResult;
    if (c.firstReport) usb.QueueReport(Marked(0, 0x81));
    // Each read advances the virtual clock by 10 ms, so the first-report wait cannot run forever.
    usb.clock = &clock;
    usb.msPerRead = 10;
    AnalyzerDevice device(usb, clock, "FNM Ardan", "4.10");
    device.SetDiagnosticStream(diagnostics);
    std::int32_t status = -1;
    // GetOpenStatus returns true only for status 0, and it always writes the status through the
    // pointer.
    EXPECT_EQ(device.GetOpenStatus(&status), c.status == 0);
    EXPECT_EQ(status, c.status);
    if (c.openedIndex < 0) {
        EXPECT_EQ(usb.CountCalls("open"), 0);
    } else {
        ASSERT_EQ(usb.openedIndexes.size(), 1u);
        EXPECT_EQ(usb.openedIndexes[0], static_cast<std::uint32_t>(c.openedIndex));
    }
    const int closesBefore = usb.CountCalls("close");
    device.Close();
    // Close reaches the library only when the library's open succeeded: status 0, or 8 when the
    // device opened but sent no first report.
    EXPECT_EQ(usb.CountCalls("close") - closesBefore, c.status == 0 || c.status == 8 ? 1 : 0);
}

using D = ScriptedUsbLibrary::Device;
// The product and second-id strings must match exactly. The first matching device, by lower index,
// is opened. A failure fetching either string ends the search with status 1, even when a matching
// device follows. Status 2 is a failed open and 8 is a missing first report.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionTest,
    ::testing::Values(
        SelectionCase{"NoDevices", {}, 0, 0, true, 1, -1},
        SelectionCase{"CountFails", {D{}}, 5, 0, true, 1, -1},
        SelectionCase{"WrongSecondId", {D{"FNM Ardan", "4.09"}}, 0, 0, true, 1, -1},
        SelectionCase{"ProductIsCaseSensitive", {D{"fnm ardan", "4.10"}}, 0, 0, true, 1, -1},
        SelectionCase{"SkipsOthersTakesLowerOfTwo", {D{"Mouse", "x"}, D{}, D{}}, 0, 0, true, 0, 1},
        SelectionCase{"ProductStringFailureEndsSearch", {D{"x", "y", 3, 0}, D{}}, 0, 0, true, 1, -1},
        SelectionCase{"SecondIdFailureEndsSearch", {D{"FNM Ardan", "4.10", 0, 4}, D{}}, 0, 0, true, 1, -1},
        SelectionCase{"OpenFails", {D{}}, 0, 9, true, 2, 0},
        SelectionCase{"NoFirstReport", {D{}}, 0, 0, false, 8, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, OpenSendsIdentificationFrameAndSetsTimeouts) {
    usb.QueueReport(Marked(0, 0xC4));
    AnalyzerDevice device(usb, clock, "FNM Ardan", "4.10");
    ASSERT_TRUE(device.GetOpenStatus());
    ASSERT_EQ(usb.frames.size(), 1u);
    // Opcode 1 and four fixed bytes, with the rest of the body zero and a checksum over the first
    // 17 bytes in the last byte.
    Frame expected{1, 0x5A, 0xA5, 0x3C, 0xC3};
    expected[17] = DeviceProtocol::Checksum(expected.data(), 17);
    EXPECT_EQ(usb.frames[0], expected);
    EXPECT_EQ(usb.CountCalls("timeouts"), 1);
    EXPECT_EQ(device.GetLastSequence(), 0xC4);  // any first value with bit 7 is accepted
}

// After a failed open, no transfer or Close reaches the library at all.
TEST_F(DeviceTest, FailedOpenRefusesTransfersWithoutTouchingTheLibrary) {
    usb.devices.clear();
    AnalyzerDevice device(usb, clock, "FNM Ardan", "4.10");
    usb.calls.clear();
    std::uint8_t frame[18] = {};
    std::uint8_t report[48] = {};
    EXPECT_FALSE(device.SendFrame(frame));
    EXPECT_FALSE(device.ReadReport(report));
    EXPECT_FALSE(device.SetOutputs(0x08));
    device.Close();
    EXPECT_TRUE(usb.calls.empty());
}

TEST_F(DeviceTest, SendFrameStoresChecksumOfZeroBodyAsAA) {
    auto device = Open();
    std::uint8_t frame[18] = {};
    ASSERT_TRUE(device->SendFrame(frame));
    // An all-zero body checks to 0xAA, so the checksum is not a plain sum of the body; SendFrame
    // writes it into the caller's buffer as well as the sent frame.
    EXPECT_EQ(frame[17], 0xAA);
    EXPECT_EQ(LAST_OF(usb.frames)[17], 0xAA);
    EXPECT_EQ((std::vector<std::string>{"write", "handle"}), usb.calls);
}

// answers pairs a library result code with the bytes returned; reads is the number of library
// reads expected.
struct ReadCase {
    const char* name;
    std::vector<ScriptedUsbLibrary::ReadAnswer> answers;
    bool result;
    int mark;  // byte 0 of the report returned; -1 when none is expected
    int reads;
};

class ReadReportTest : public DeviceTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadReportTest, AcceptanceRule) {
    auto device = Open(Marked(0, 0x81));
    for (const auto& a : GetParam().answers) usb.reads.push_back(a);
    usb.whenEmpty = {7, {}};  // a library failure once the script has run out
    std::uint8_t report[48] = {};
    EXPECT_EQ(device->ReadReport(report), GetParam().result);
    if (GetParam().mark >= 0) {
        EXPECT_EQ(report[0], GetParam().mark);
    }
    // Skipped reports cost one read each; failures end the sequence after one read.
    EXPECT_EQ(usb.readCount, GetParam().reads);
    EXPECT_EQ(usb.CountCalls("handle"), 1);  // once per read sequence
}

using A = ScriptedUsbLibrary::ReadAnswer;
// A report is accepted only when it is exactly 48 bytes, its checksum holds, and its sequence byte
// has bit 7 set and differs from the last one seen. Stale, unsequenced and empty reads are skipped
// and reading goes on; a wrong length, a library failure or a bad checksum fails at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReportTest,
    ::testing::Values(
        ReadCase{"Fresh", {A{0, Marked(1, 0x82)}}, true, 1, 1},
        ReadCase{"StaleSkipped", {A{0, Marked(1, 0x81)}, A{0, Marked(2, 0x83)}}, true, 2, 2},
        ReadCase{"UnsequencedSkipped", {A{0, Marked(1, 0x05)}, A{0, Marked(2, 0x85)}}, true, 2, 2},
        ReadCase{"EmptyReadRepeated", {A{0, {}}, A{0, {}}, A{0, Marked(3, 0x90)}}, true, 3, 3},
        ReadCase{"ShortReadFails", {A{0, std::vector<std::uint8_t>(47, 0x80)}}, false, -1, 1},
        ReadCase{"LongReadFails", {A{0, std::vector<std::uint8_t>(49, 0x80)}}, false, -1, 1},
        ReadCase{"LibraryFailure", {A{5, Marked(1, 0x82)}}, false, -1, 1},
        ReadCase{"DamagedFails", {A{0, Marked(1, 0x82, true)}}, false, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The damaged 0x90 report fails, but its sequence is still recorded, so the next 0x90 is stale and
// the read returns the 0x91 report.
TEST_F(DeviceTest, DamagedReportCountsAsSeen) {
    auto device = Open(Marked(0, 0x81));
    usb.QueueReport(Marked(1, 0x90, true));
    usb.QueueReport(Marked(2, 0x90));
    usb.QueueReport(Marked(3, 0x91));
    std::uint8_t report[48];
    EXPECT_FALSE(device->ReadReport(report));
    ASSERT_TRUE(device->ReadReport(report));
    EXPECT_EQ(report[0], 3);
}

// A device that keeps answering with nothing usable must not hold the caller.
TEST_F(DeviceTest, UnusableReadsAreBoundedInTime) {
    // For each kind of endless unusable answer (empty, stale, unsequenced), at 7 ms per read,
    // ReadReport gives up once the window has passed, overshooting by less than one 10 ms margin.
    auto device = Open();
    for (const auto& endless : {A{0, {}}, A{0, Marked(1, 0x81)}, A{0, Marked(1, 0x01)}}) {
        usb.whenEmpty = endless;
        usb.clock = &clock;
        usb.msPerRead = 7;
        usb.readCount = 0;
        const std::uint32_t start = clock.TickMs();
        std::uint8_t report[48];
        EXPECT_FALSE(device->ReadReport(report));
        const std::uint32_t spent = clock.TickMs() - start;
        EXPECT_GE(spent, AnalyzerDevice::kUnusableReadWindowMs);
        EXPECT_LT(spent, AnalyzerDevice::kUnusableReadWindowMs + 10);
    }
}

// No clock is attached here, so time never moves; the read cap alone ends the loop, after exactly
// kMaxUnusableReads reads.
TEST_F(DeviceTest, UnusableReadsAreBoundedInCountWhenTimeStandsStill) {
    auto device = Open();
    usb.whenEmpty = {0, {}};
    std::uint8_t report[48];
    EXPECT_FALSE(device->ReadReport(report));
    EXPECT_EQ(usb.readCount, AnalyzerDevice::kMaxUnusableReads);
}

TEST_F(DeviceTest, OutputCommandsMaskTheirBits) {
    auto device = Open();
    // Opcode 3 sends 0xff masked to the settable bits 0x2c; ClearOutputs uses opcode 4 with the
    // same masking.
    ASSERT_TRUE(device->SetOutputs(0xff));
    ASSERT_TRUE(device->ClearOutputs(0x08));
    ASSERT_EQ(usb.frames.size(), 2u);
    EXPECT_EQ(usb.frames[0][0], 3);
    EXPECT_EQ(usb.frames[0][1], 0x2c);
    EXPECT_EQ(usb.frames[1][0], 4);
    EXPECT_EQ(usb.frames[1][1], 0x08);
    for (const Frame& f : usb.frames) EXPECT_EQ(f[17], DeviceProtocol::Checksum(f.data(), 17));
}

// The first echo, 17, does not confirm the request, so the frame is sent again; the second echo,
// 904, matches and ends the attempts after two frames.
TEST_F(DeviceTest, SetCurrentDacIsConfirmedByTheEcho) {
    auto device = Open();
    usb.QueueReport(TestReport().Sequence(0x82).Word(R::kDacEcho, 17).Bytes());
    usb.QueueReport(TestReport().Sequence(0x83).Word(R::kDacEcho, 904).Bytes());
    EXPECT_TRUE(device->SetCurrentDac(5000));  // 5000 masked to 12 bits is 904
    ASSERT_EQ(usb.frames.size(), 2u);
    EXPECT_EQ(usb.frames[0][0], 5);
    // Opcode 5 carries the 12-bit DAC value low byte first.
    EXPECT_EQ(usb.frames[0][1], 904 & 0xff);
    EXPECT_EQ(usb.frames[0][2], 904 >> 8);
    EXPECT_EQ(device->GetDacEcho(), 904);
}

// None of the echoes match 300, so SetCurrentDac stops after exactly ten frames, with two queued
// reports left unread.
TEST_F(DeviceTest, SetCurrentDacGivesUpAfterTenAttempts) {
    auto device = Open();
    for (int i = 0; i < 12; ++i)
        usb.QueueReport(TestReport().Sequence(static_cast<std::uint8_t>(0x82 + i)).Bytes());
    EXPECT_FALSE(device->SetCurrentDac(300));
    EXPECT_EQ(usb.frames.size(), 10u);
}

TEST_F(DeviceTest, SetCurrentAmpsUsesTheDacCalibrationOnlyInDaMode) {
    // Calibration year 4 with serial 100 is not DA mode, so SetCurrentAmps fails without sending a
    // frame.
    auto legacy = Open(TestReport().Date(1, 0, 4).Word(R::kDeviceSerial, 100).Bytes());
    EXPECT_FALSE(legacy->SetCurrentAmps(1.0f));
    EXPECT_TRUE(usb.frames.empty());

    // Slope 50 counts per ampere, offset 10 counts: 2 A is DAC 110.
    auto da = Open(TestReport().Sequence(0x85).Date(1, 0, 9)
                       .Word(R::kLineBGain, static_cast<std::uint16_t>(-5000))
                       .Word(R::kLineBOffset, 1000).Bytes());
    ASSERT_TRUE(da->IsDaCurrentMode());
    // The confirming report repeats the date and line B words, so the calibration in force stays
    // the same after it is decoded.
    usb.QueueReport(TestReport().Sequence(0x86).Word(R::kDacEcho, 110).Date(1, 0, 9)
                        .Word(R::kLineBGain, static_cast<std::uint16_t>(-5000))
                        .Word(R::kLineBOffset, 1000).Bytes());
    EXPECT_TRUE(da->SetCurrentAmps(2.0f));
    ASSERT_FALSE(usb.frames.empty());
    // The DAC value sent is read back from frame bytes 1 and 2, little-endian.
    EXPECT_EQ(usb.frames[0][1] | (usb.frames[0][2] << 8), 110);
}

// Across these cases, DA mode needs a calibration year above 4, or year 4 with a serial above
// 1420, and also a negative line B word.
struct DaModeCase {
    int year;
    std::uint16_t serial;
    std::int16_t lineBWord;
    bool daMode;
};

class DaModeTest : public DeviceTest, public ::testing::WithParamInterface<DaModeCase> {};

TEST_P(DaModeTest, FromCalibrationYearSerialAndSlope) {
    const DaModeCase& c = GetParam();
    auto device = Open(TestReport().Date(1, 0, c.year).Word(R::kDeviceSerial, c.serial)
                           .Word(R::kLineBGain, static_cast<std::uint16_t>(c.lineBWord)).Bytes());
    EXPECT_EQ(device->IsDaCurrentMode(), c.daMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, DaModeTest,
                         ::testing::Values(DaModeCase{5, 100, -6000, true},
                                           DaModeCase{4, 1420, -6000, false},
                                           DaModeCase{4, 1421, -6000, true},
                                           DaModeCase{4, 1421, 6000, false},
                                           DaModeCase{19, 2000, 2500, false}));

// Gain, offset and temperature-offset words are hundredths (2500 gives 25.0). The DAC slope and
// offset are line B's with the slope's sign reversed. The volts-per-count scales come from the
// calibration words, so 500 gives 0.005 V on the 5 V range.
TEST_F(DeviceTest, ReadStatusDecodesEveryField) {
    auto device = Open(TestReport()
                           .Byte(R::kOutputs, 0x2c).Word(R::kDacEcho, 0x0123)
                           .Count(R::kCurrent, 500).Count(R::kVolts10, 601).Count(R::kInternalTemp, 400)
                           .Count(R::kProbe, 453).Count(R::kAux, 9).Count(R::kVolts5, 250)
                           .Count(R::kVolts50, 120).Word(R::kTempOffset, 900)
                           .Word(R::kLineAGain, 2500).Word(R::kLineAOffset, static_cast<std::uint16_t>(-150))
                           .Word(R::kLineBGain, 2480).Word(R::kLineBOffset, static_cast<std::uint16_t>(-120))
                           .Word(R::kCal5, 500).Word(R::kCal10, 800).Word(R::kCal50, 400).Bytes());
    EXPECT_EQ(device->GetOutputBits(), 0x2c);
    EXPECT_EQ(device->GetDacEcho(), 0x0123);
    EXPECT_EQ(device->GetCurrentCount(), 500);
    EXPECT_EQ(device->Get10VCount(), 601);
    EXPECT_EQ(device->GetInternalTempCount(), 400);
    EXPECT_EQ(device->GetProbeCount(), 453);
    EXPECT_EQ(device->GetAuxCount(), 9);
    EXPECT_EQ(device->Get5VCount(), 250);
    EXPECT_EQ(device->Get50VCount(), 120);
    EXPECT_FLOAT_EQ(device->GetTempSensorOffset(), 0.9f);
    EXPECT_FLOAT_EQ(device->GetLineAGain(), 25.0f);
    EXPECT_FLOAT_EQ(device->GetLineAOffset(), -1.5f);
    EXPECT_FLOAT_EQ(device->GetLineBGain(), 24.8f);
    EXPECT_FLOAT_EQ(device->GetLineBOffset(), -1.2f);
    EXPECT_FLOAT_EQ(device->GetDacOffset(), -1.2f);
    EXPECT_FLOAT_EQ(device->GetDacSlope(), -24.8f);
    EXPECT_FLOAT_EQ(device->GetVoltsPerCount5(), 0.005f);
    EXPECT_FLOAT_EQ(device->GetVoltsPerCount10(), 0.01f);
    EXPECT_FLOAT_EQ(device->GetVoltsPerCount50(), 0.1f);
    // 601 counts at 0.01 V a count on the 10 V range.
    EXPECT_NEAR(device->GetBatteryVolts(), 6.01, 1e-5);  // range 1 at first
    // (400 * 2.5 / 1023 - 0.9) / 0.00286
    EXPECT_NEAR(device->GetInternalTempC(), 27.10, 0.01);
    // Line A (500 - 1.5) / 25 beats line B (500 - 1.2) / 24.8? No: B is larger.
    EXPECT_NEAR(device->GetCurrentAmps(), (500 - 1.2) / 24.8, 1e-4);
}

// The diagnostic names what went wrong, not whatever errno happens to hold.
TEST_F(DeviceTest, FailedStatusReadKeepsTheReadingsAndNamesTheFailure) {
    const struct {
        A answer;
        std::string text;
    } cases[] = {
        {A{1, {}, ETIMEDOUT}, "status read timed out\n"},
        {A{1, {}, EPIPE}, std::string("status read failed: ") + std::strerror(EPIPE) + "\n"},
        {A{0, std::vector<std::uint8_t>(12, 0x81)}, "short read: 12 bytes for a 48-byte status report\n"},
        {A{0, std::vector<std::uint8_t>(64, 0x81)}, "overlong read: 64 bytes for a 48-byte status report\n"},
        {A{0, Marked(1, 0x82, true)}, "status report checksum mismatch\n"},
        {A{0, Marked(1, 0x81)}, "no fresh status report (10000 stale, 0 unsequenced, 0 empty reads)\n"},
    };
    // Each case starts a fresh device with a 10 V count of 600, to show that a failed read leaves
    // the decoded readings unchanged.
    for (const auto& c : cases) {
        auto device = Open(TestReport().Count(R::kVolts10, 600).Bytes());
        diagnostics.str("");
        usb.reads = {c.answer};
        // The same answer is repeated for as long as the device keeps reading, so skipped stale
        // reports run up to the cap shown in the message.
        usb.whenEmpty = c.answer;
        errno = ENOENT;  // left over from something else: never the reason given
        EXPECT_FALSE(device->ReadStatus());
        EXPECT_EQ(device->Get10VCount(), 600);
        EXPECT_EQ(diagnostics.str(), c.text);
    }
}

// Zero calibration counts fall back to fixed default scales at first. A later zero keeps the scale
// decoded from the last good word.
TEST_F(DeviceTest, ZeroCalibrationCountsKeepTheScaleInForce) {
    auto device = Open(TestReport().Word(R::kCal5, 0).Word(R::kCal10, 0).Word(R::kCal50, 400).Bytes());
    EXPECT_FLOAT_EQ(device->GetVoltsPerCount5(), 5.123f / 1023);
    EXPECT_FLOAT_EQ(device->GetVoltsPerCount10(), 10.22f / 1023);
    usb.QueueReport(TestReport().Sequence(0x82).Word(R::kCal50, 0).Bytes());
    ASSERT_TRUE(device->ReadStatus());
    EXPECT_FLOAT_EQ(device->GetVoltsPerCount50(), 0.1f);  // the last good scale stays
}

// On range 0, 1020 counts still read as volts, while 1021 is over range and reads -1.0; range 3 is
// not a valid range and reads -10.0.
TEST_F(DeviceTest, BatteryVoltsOverRangeAndInvalidRange) {
    auto device = Open(TestReport().Word(R::kCal5, 500).Count(R::kVolts5, 1020).Bytes());
    device->SetVoltageRange(0);
    EXPECT_NEAR(device->GetBatteryVolts(), 1020 * 0.005, 1e-6);
    usb.QueueReport(TestReport().Sequence(0x82).Word(R::kCal5, 500).Count(R::kVolts5, 1021).Bytes());
    ASSERT_TRUE(device->ReadStatus());
    EXPECT_EQ(device->GetBatteryVolts(), -1.0);
    device->SetVoltageRange(3);
    EXPECT_EQ(device->GetBatteryVolts(), -10.0);
}

struct RangeCase {
    const char* name;
    std::int32_t from;
    std::uint16_t cal5, cal10, cal50;
    std::uint16_t count5, count10, count50;
    std::int32_t to;
};

class AutoRangeTest : public DeviceTest, public ::testing::WithParamInterface<RangeCase> {};

// Range 0 is 5 V, 1 is 10 V and 2 is 50 V. For example, 300 counts at 0.01 V is 3 V, which moves
// down to range 0 unless the 5 V scale is coarser than 0.007. 72 counts at 0.125 V is 9 V, which
// leaves range 2, while 73 stays. An over-range reading and a 1 V reading on 50 V each move two
// steps in one poll.
TEST_P(AutoRangeTest, OnePollMovesAsTheRuleSays) {
    const RangeCase& c = GetParam();
    auto device = Open(TestReport().Word(R::kCal5, c.cal5).Word(R::kCal10, c.cal10).Word(R::kCal50, c.cal50)
                           .Count(R::kVolts5, c.count5).Count(R::kVolts10, c.count10)
                           .Count(R::kVolts50, c.count50).Bytes());
    device->SetVoltageRange(c.from);
    device->AutoRange();
    EXPECT_EQ(device->GetVoltageRange(), c.to);
}

// Scales: 5 V range 2.5/500 = 0.005 (or 2.5/300 > 0.007), 10 V range 0.01, 50 V range 0.125.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoRangeTest,
    ::testing::Values(
        RangeCase{"ThreeVoltsGoesToFiveVoltRange", 1, 500, 800, 320, 600, 300, 24, 0},
        RangeCase{"CoarseFiveVoltScaleStaysOnTen", 1, 300, 800, 320, 360, 300, 24, 1},
        RangeCase{"NineVoltsLeavesFiftyVoltRange", 2, 500, 800, 320, 1023, 900, 72, 1},
        RangeCase{"AboveNineStaysOnFifty", 2, 500, 800, 320, 1023, 1023, 73, 2},
        RangeCase{"OverRangeClimbsTwoSteps", 0, 500, 800, 320, 1023, 1023, 100, 2},
        RangeCase{"LowOnFiftyDropsTwoSteps", 2, 500, 800, 320, 200, 100, 8, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct CurrentCase {
    const char* name;
    bool daMode;
    std::uint16_t dacEcho;
    std::uint16_t count5, countCurrent;
    std::int16_t lineBWord;
    std::uint16_t lineAGain;
    double amps;
};

class CurrentTest : public DeviceTest, public ::testing::WithParamInterface<CurrentCase> {};

TEST_P(CurrentTest, GetCurrentAmps) {
    const CurrentCase& c = GetParam();
    auto device = Open(TestReport()
                           .Date(1, 0, c.daMode ? 9 : 3).Word(R::kDeviceSerial, c.daMode ? 2000 : 1000)
                           .Word(R::kDacEcho, c.dacEcho).Count(R::kVolts5, c.count5)
                           .Count(R::kCurrent, c.countCurrent)
                           .Word(R::kLineAGain, c.lineAGain).Word(R::kLineAOffset, 0)
                           .Word(R::kLineBGain, static_cast<std::uint16_t>(c.lineBWord))
                           .Word(R::kLineBOffset, 0).Bytes());
    ASSERT_EQ(device->IsDaCurrentMode(), c.daMode);
    EXPECT_NEAR(device->GetCurrentAmps(), c.amps, 1e-5);
}

// DA calibration: slope word -5000 gives 50 counts per ampere, offset 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentTest,
    ::testing::Values(
        CurrentCase{"DacCurrentWhateverTheSensorSays", true, 100, 500, 900, -5000, 2500, 2.0},
        CurrentCase{"NoBatteryAndNoCurrentReadsZero", true, 100, 1, 19, -5000, 2500, 0.0},
        CurrentCase{"AboveThreeAmpsTheSensorDecides", true, 200, 500, 250, -5000, 2500, 10.0},
        CurrentCase{"ZeroSlopeFallsBackToTheSensor", true, 100, 500, 250, 0, 2500, 10.0},
        CurrentCase{"LegacyTakesTheGreaterLine", false, 0, 500, 250, 2000, 2500, 12.5},
        CurrentCase{"ZeroGainLineReadsZero", false, 0, 500, 250, 0, 0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, IdentityCallsConsumeAReportWithoutDecodingIt) {
    auto device = Open(TestReport().Count(R::kVolts10, 100).Bytes());
    usb.QueueReport(TestReport().Sequence(0x82).Count(R::kVolts10, 999).Byte(R::kVersionMajor, 2)
                        .Byte(R::kVersionMinor, 250).Byte(R::kModuleVersion, 3).Bytes());
    unsigned major = 0, minor = 0, module = 0;
    ASSERT_TRUE(device->GetVersion(&major, &minor, &module));
    EXPECT_EQ(major, 2u);
    EXPECT_EQ(minor, 250u);
    EXPECT_EQ(module, 3u);
    // GetVersion reads a whole report but decodes only the version bytes, so the 10 V count stays
    // 100.
    EXPECT_EQ(device->Get10VCount(), 100);
    // A library failure on the next read makes GetVersion, here called without outputs, return
    // false.
    usb.whenEmpty = {3, {}};
    EXPECT_FALSE(device->GetVersion());
}

struct CalibrationCase {
    std::uint16_t date, time;
    std::size_t size;
    bool ok;
    const char* text;
};

class CalibrationTextTest : public DeviceTest, public ::testing::WithParamInterface<CalibrationCase> {};

// Each call consumes one queued report, and both serials are written even when the text does not
// fit.
TEST_P(CalibrationTextTest, Formats) {
    const CalibrationCase& c = GetParam();
    auto device = Open();
    usb.QueueReport(TestReport().Sequence(0x82).Word(R::kCalibDate, c.date).Word(R::kCalibTime, c.time)
                        .Word(R::kDeviceSerial, 1500).Word(R::kCalibSerial, 77).Bytes());
    std::int32_t deviceSerial = 0, calibSerial = 0;
    char text[64];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(device->GetCalibrationInfo(deviceSerial, calibSerial, text, c.size), c.ok);
    EXPECT_EQ(deviceSerial, 1500);
    EXPECT_EQ(calibSerial, 77);
    if (c.ok) EXPECT_STREQ(text, c.text);
    else EXPECT_EQ(text[0], 'x');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalibrationTextTest,
    ::testing::Values(CalibrationCase{0x8905, 0x0E07, 22, true, "17-Mar-2005 14:07 GMT"},
                      CalibrationCase{(5 << 11) | (2 << 7) | 5, 0x0E07, 256, true, " 5-Mar-2005 14:07 GMT"},
                      CalibrationCase{(1 << 11) | (13 << 7) | 10, 0x0900, 64, true, " 1-?\?\?-2010  9:00 GMT"},
                      CalibrationCase{0x8905, 0x0E07, 21, false, ""}));

}  // namespace
