/*
 * Drives AnalyzerDevice through SimulatorUsbLibrary against SimulatedAnalyzer on a virtual clock,
 * covering identification and checksums, outputs and the DAC, load current, battery discharge and
 * heating, the speed factor, injected faults, and the parsing of fault plans and battery models.
 * SimTest keeps clock, analyzer, library and device as members; Make rebuilds the analyzer and
 * library from options, Open builds a device on them, and Run advances the clock in 100 ms steps
 * with one status read per step, the way a sampler polls.
 */
#include <gtest/gtest.h>

#include "device/AnalyzerDevice.h"
#include "device/Conversions.h"
#include "device/DeviceIdentity.h"
#include "platform/time/VirtualClock.h"
#include "platform/usb/SimulatorUsbLibrary.h"
#include "sim/SimulatedAnalyzer.h"

namespace P = DeviceProtocol;

namespace {

class SimTest : public ::testing::Test {
protected:
    void Make(SimulatedAnalyzer::Options options = {}) {
        // The device is dropped first, so that no device is left in use on a library or analyzer
        // about to be replaced.
        device.reset();
        analyzer = std::make_unique<SimulatedAnalyzer>(clock, std::move(options));
        usb = std::make_unique<SimulatorUsbLibrary>(*analyzer, clock);
    }
    AnalyzerDevice& Open() {
        device = std::make_unique<AnalyzerDevice>(*usb, clock, DeviceIdentity::kProductString,
                                                  DeviceIdentity::kVersionString);
        return *device;
    }
    // Polls as the sampler does, for `seconds` of virtual time.
    void Run(double seconds) {
        // Ten 100 ms steps per second of virtual time; Run(3600 * 0.85) makes 30600 reads over
        // 3060 s.
        for (int i = 0; i < seconds * 10; ++i) {
            clock.Advance(100);
            device->ReadStatus();
        }
    }

    // Declared first so it is destroyed last, after the device, library and analyzer that hold
    // references to it.
    VirtualClock clock;
    std::unique_ptr<SimulatedAnalyzer> analyzer;
    std::unique_ptr<SimulatorUsbLibrary> usb;
    std::unique_ptr<AnalyzerDevice> device;
};

TEST_F(SimTest, OpensAndReportsItsCalibration) {
    Make();
    AnalyzerDevice& d = Open();
    ASSERT_TRUE(d.GetOpenStatus());
    EXPECT_TRUE(d.IsDaCurrentMode());
    unsigned major = 0, minor = 0, module = 0;
    ASSERT_TRUE(d.GetVersion(&major, &minor, &module));
    EXPECT_EQ(major, 2u);
    std::int32_t serial = 0, calib = 0;
    char text[32];
    ASSERT_TRUE(d.GetCalibrationInfo(serial, calib, text, sizeof text));
    EXPECT_EQ(serial, 2143);
    EXPECT_STREQ(text, "17-Mar-2019 14:07 GMT");
    d.AutoRange();
    EXPECT_EQ(d.GetVoltageRange(), 2);  // a fresh 6-cell lead-acid battery is above 10 V
    EXPECT_NEAR(d.GetBatteryVolts(), 12.78, 0.1);
    double f = 0, c = 0;
    ASSERT_TRUE(ProbeCountToTemp(d.GetProbeCount(), f, c));
    EXPECT_NEAR(c, 22.0, 1.0);
}

TEST_F(SimTest, LegacyCalibrationIsNotInDaMode) {
    SimulatedAnalyzer::Options options;
    options.calibration = SimCalibration::Legacy();
    Make(options);
    ASSERT_TRUE(Open().GetOpenStatus());
    EXPECT_FALSE(device->IsDaCurrentMode());
}

TEST_F(SimTest, WrongIdentityOrChecksumIsIgnored) {
    Make();
    // The test opens the device itself and writes raw frames, bypassing AnalyzerDevice.
    usb->CloseDevice(0);
    UsbLibrary::Handle h = UsbLibrary::kNoHandle;
    ASSERT_EQ(usb->OpenDevice(0, h), 0);
    std::uint32_t n = 0;
    // An 18-byte frame whose last byte is the checksum of the first 17, but with the wrong
    // identify bytes.
    std::uint8_t frame[18] = {P::kIdentify, 1, 2, 3, 4};
    frame[17] = P::Checksum(frame, 17);
    usb->Write(h, frame, 18, n);
    EXPECT_FALSE(analyzer->Identified());
    std::uint8_t good[18] = {P::kIdentify, 0x5A, 0xA5, 0x3C, 0xC3};
    // The right identify bytes with the lowest checksum bit flipped, so only the checksum is
    // wrong.
    good[17] = P::Checksum(good, 17) ^ 1;
    usb->Write(h, good, 18, n);
    EXPECT_FALSE(analyzer->Identified());
    std::uint8_t report[48];
    ASSERT_EQ(usb->Read(h, report, 48, n), 0);
    EXPECT_EQ(n, 0u);  // an unidentified host gets nothing
    // Flipping the bit back restores the correct checksum, and the same frame now identifies the
    // host.
    good[17] ^= 1;
    usb->Write(h, good, 18, n);
    EXPECT_TRUE(analyzer->Identified());
    std::uint8_t dac[18] = {P::kSetDac, 0x10, 0xF1};
    // A corrupted checksum on a DAC command must leave the DAC where it was, at 0.
    dac[17] = P::Checksum(dac, 17) ^ 0x40;
    usb->Write(h, dac, 18, n);
    EXPECT_EQ(analyzer->Dac(), 0);
}

TEST_F(SimTest, OutputsDacAndSequenceShowInReports) {
    Make();
    AnalyzerDevice& d = Open();
    // The extra 0x01 bit is not echoed back; only the LED and fan bits appear in the status.
    ASSERT_TRUE(d.SetOutputs(P::kLed1 | P::kFan | 0x01));
    ASSERT_TRUE(d.ReadStatus());
    EXPECT_EQ(d.GetOutputBits(), P::kLed1 | P::kFan);
    ASSERT_TRUE(d.ClearOutputs(P::kFan));
    ASSERT_TRUE(d.ReadStatus());
    EXPECT_EQ(d.GetOutputBits(), P::kLed1);
    ASSERT_TRUE(d.SetCurrentDac(5000));
    EXPECT_EQ(analyzer->Dac(), 904);

    std::uint8_t report[48];
    int previous = -1;
    // 300 reports are more than the 256 values the sequence byte can take; each must keep the top
    // bit set and differ from the one before.
    for (int i = 0; i < 300; ++i) {  // through the wrap of the sequence byte
        ASSERT_TRUE(d.ReadReport(report));
        EXPECT_TRUE(report[46] & 0x80);
        EXPECT_NE(report[46], previous);
        previous = report[46];
    }
}

TEST_F(SimTest, FanFaultLeavesTheFanBitClear) {
    SimulatedAnalyzer::Options options;
    options.faults.fanStuck = true;
    Make(options);
    AnalyzerDevice& d = Open();
    d.SetOutputs(P::kFan | P::kLed1);
    d.ReadStatus();
    EXPECT_EQ(d.GetOutputBits(), P::kLed1);
}

TEST_F(SimTest, LoadCurrentFollowsTheDac) {
    Make();
    AnalyzerDevice& d = Open();
    ASSERT_TRUE(d.SetCurrentAmps(2.0f));  // through the analyzer's own DAC calibration
    EXPECT_NEAR(analyzer->LoadAmps(), 2.0, 0.02);
    EXPECT_NEAR(d.GetCurrentAmps(), 2.0, 0.02);
    ASSERT_TRUE(d.SetCurrentDac(AmpsToDac(8.0)));
    ASSERT_TRUE(d.ReadStatus());
    EXPECT_NEAR(d.GetCurrentAmps(), analyzer->LoadAmps(), 0.05);  // the sensor, above 3 A

    SimulatedAnalyzer::Options legacy;
    legacy.calibration = SimCalibration::Legacy();
    Make(legacy);
    ASSERT_TRUE(Open().SetCurrentDac(AmpsToDac(5.235)));
    EXPECT_NEAR(analyzer->LoadAmps(), 5.235 * 0.97, 0.01);  // the table, short by the drive gain
}

TEST_F(SimTest, BatterySagsUnderLoadAndFallsThroughTheKneeNearCapacity) {
    SimulatedAnalyzer::Options options;
    options.battery = BatteryModel(2, 4, 1.0);  // 4 NiMH cells, 1 Ah
    Make(options);
    AnalyzerDevice& d = Open();
    d.AutoRange();
    const double idle = analyzer->TerminalVolts();
    ASSERT_TRUE(d.SetCurrentAmps(1.0f));
    EXPECT_LT(analyzer->TerminalVolts(), idle - 0.05);
    // The cutoff is 0.9 V per cell, 3.6 V for 4 cells.
    const double cutoff = 4 * 0.9;
    // At 1 A, 3060 s draws 0.85 Ah, still above the knee; 900 s more makes 1.1 Ah, past the 1 Ah
    // capacity and below the cutoff.
    Run(3600 * 0.85);
    EXPECT_GT(analyzer->TerminalVolts(), cutoff);
    Run(3600 * 0.25);
    EXPECT_LT(analyzer->TerminalVolts(), cutoff);
    EXPECT_NEAR(analyzer->Battery().DrawnAh(), 1.1, 0.02);
}

TEST_F(SimTest, SpeedFactorScalesSimulatedTime) {
    SimulatedAnalyzer::Options options;
    options.battery = BatteryModel(2, 4, 1.0);
    // At speed 60, Run(30) covers 1800 simulated seconds, half an hour at 1 A, so 0.5 Ah is drawn.
    options.speed = 60;
    Make(options);
    ASSERT_TRUE(Open().SetCurrentAmps(1.0f));
    Run(30);
    EXPECT_NEAR(analyzer->Battery().DrawnAh(), 0.5, 0.01);
}

TEST_F(SimTest, InternalTemperatureRisesWithPowerAndFallsWithTheFan) {
    SimulatedAnalyzer::Options options;
    // Type 0 is lead-acid, as the parse test shows; 100 Ah keeps the battery far from empty over
    // 1200 s at 10 A, about 3.3 Ah.
    options.battery = BatteryModel(0, 6, 100.0);
    Make(options);
    AnalyzerDevice& d = Open();
    const double start = d.GetInternalTempC();
    ASSERT_TRUE(d.SetCurrentDac(AmpsToDac(10.0)));
    Run(600);
    const double hot = d.GetInternalTempC();
    EXPECT_GT(hot, start + 30);
    d.SetOutputs(P::kFan);
    Run(600);
    EXPECT_LT(d.GetInternalTempC(), hot - 20);
}

// The heat of the battery's resistance warms it as much as a cell of its
// size would (some kelvin at 1C), read through the probe like a real one.
TEST_F(SimTest, BatteryWarmsUnderLoadThroughTheProbe) {
    SimulatedAnalyzer::Options options;
    options.battery = BatteryModel(2, 4, 2.0);  // 4 NiMH cells, 2 Ah
    Make(options);
    AnalyzerDevice& d = Open();
    // Reads the battery probe and converts it to Celsius, failing the check when the count is out
    // of the converter's range.
    const auto probeC = [&] {
        double f = 0, c = 0;
        EXPECT_TRUE(ProbeCountToTemp(d.GetProbeCount(), f, c));
        return c;
    };
    Run(1);
    const double start = probeC();
    EXPECT_NEAR(start, options.ambientC, 1.0);
    ASSERT_TRUE(d.SetCurrentAmps(2.0f));
    // 2 A on a 2 Ah battery is 1C; 3000 s draws about 1.67 Ah, short of the capacity.
    Run(3000);
    const double warm = probeC();
    EXPECT_GT(warm, start + 2.0);
    EXPECT_LT(warm, start + 6.0);
    ASSERT_TRUE(d.SetCurrentDac(0));
    Run(3000);
    EXPECT_LT(probeC(), warm - 1.5);
}

// One row of the fault table: the fault plan text and the reads and failures it must give.
struct FaultCase {
    const char* name;
    const char* faults;
    int reads;     // ReadStatus calls after the open
    int failures;  // of them, how many fail
};

class FaultTest : public SimTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, GivesTheDeviceBehaviour) {
    SimulatedAnalyzer::Options options;
    std::string error;
    ASSERT_TRUE(FaultPlan::Parse(GetParam().faults, options.faults, error)) << error;
    Make(options);
    ASSERT_TRUE(Open().GetOpenStatus());
    int failures = 0;
    for (int i = 0; i < GetParam().reads; ++i) {
        // TickMs is the virtual clock, so any time a read spends waiting shows up here as clock
        // movement.
        const std::uint32_t before = clock.TickMs();
        if (!device->ReadStatus()) ++failures;
        // No single read holds the caller much beyond the read timeout.
        EXPECT_LE(clock.TickMs() - before, 1000u + AnalyzerDevice::kUnusableReadWindowMs);
    }
    EXPECT_EQ(failures, GetParam().failures);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultTest,
    ::testing::Values(FaultCase{"Checksum", "checksum=4", 20, 5},  // reports 4, 8, ... 20
                      FaultCase{"StaleIsSkipped", "stale=3", 20, 0},
                      FaultCase{"ZeroIsReadAgain", "zero=2", 20, 0},
                      FaultCase{"ShortFails", "short=5", 20, 4},
                      FaultCase{"NoAnswer", "noanswer=6", 10, 5},
                      FaultCase{"Unplug", "unplug=6", 10, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, UnpluggedAnalyzerIsNotFoundAgain) {
    SimulatedAnalyzer::Options options;
    // With unplugAfter 3 the third status read fails, and a later open reports 1 instead of
    // finding the analyzer again.
    options.faults.unplugAfter = 3;
    Make(options);
    ASSERT_TRUE(Open().GetOpenStatus());
    device->ReadStatus();
    device->ReadStatus();
    EXPECT_FALSE(device->ReadStatus());
    device->Close();
    std::int32_t status = 0;
    Open().GetOpenStatus(&status);
    EXPECT_EQ(status, 1);
}

TEST(FaultPlanParse, RejectsUnknownOrCountless) {
    FaultPlan plan;
    std::string error;
    // Counted faults take name=count with zero allowed, as unplug=0 shows, while nofan and
    // nocurrent take no count.
    EXPECT_TRUE(FaultPlan::Parse("checksum=3,nofan,unplug=0,nocurrent,late=900", plan, error));
    EXPECT_EQ(plan.lateMs, 900);
    EXPECT_EQ(plan.checksumEvery, 3);
    EXPECT_TRUE(plan.fanStuck);
    EXPECT_TRUE(plan.currentSensorDead);
    EXPECT_EQ(plan.unplugAfter, 0);
    // An unknown name, a missing count, a negative count, a hex count and a leading space are each
    // rejected.
    EXPECT_FALSE(FaultPlan::Parse("jitter=3", plan, error));
    EXPECT_FALSE(FaultPlan::Parse("stale", plan, error));
    EXPECT_FALSE(FaultPlan::Parse("zero=-1", plan, error));
    EXPECT_FALSE(FaultPlan::Parse("zero=0x5", plan, error));
    EXPECT_FALSE(FaultPlan::Parse("zero= 5", plan, error));
}

TEST(BatteryModelParse, TypeByNameOrNumber) {
    BatteryModel model;
    std::string error;
    // The type is given by name or by number; names match in any case, NiMH gives 2 and Lead Acid
    // gives 0.
    ASSERT_TRUE(BatteryModel::Parse("NiMH,4,2.5", model, error));
    EXPECT_EQ(model.Type(), 2);
    EXPECT_EQ(model.Cells(), 4);
    EXPECT_DOUBLE_EQ(model.CapacityAh(), 2.5);
    ASSERT_TRUE(BatteryModel::Parse("Lead Acid,6,7", model, error));
    EXPECT_EQ(model.Type(), 0);
    ASSERT_TRUE(BatteryModel::Parse("3,1,2", model, error));
    EXPECT_EQ(model.Type(), 3);
    ASSERT_TRUE(BatteryModel::Parse("lead acid,6,7", model, error));  // any case
    EXPECT_EQ(model.Type(), 0);
    // A stray space or plus sign, a hex number, nan or inf, a leading space, and type 8 are each
    // rejected.
    for (const char* mistake : {"NiMH, 4,2", "NiMH,+4,2", "NiMH,4,0x2", "NiMH,4,nan", "NiMH,4,inf", " 3,1,2", "8,1,2"})
        EXPECT_FALSE(BatteryModel::Parse(mistake, model, error)) << mistake;
    EXPECT_FALSE(BatteryModel::Parse("Mercury,1,1", model, error));
    // Zero cells, a missing capacity and a zero capacity are rejected as well.
    EXPECT_FALSE(BatteryModel::Parse("NiMH,0,1", model, error));
    EXPECT_FALSE(BatteryModel::Parse("NiMH,4", model, error));
    EXPECT_FALSE(BatteryModel::Parse("NiMH,4,0", model, error));
}

}  // namespace
