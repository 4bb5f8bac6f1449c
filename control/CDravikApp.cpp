#include "control/CDravikApp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "control/AppMessages.h"
#include "control/DeviceWorker.h"
#include "control/FrameHooks.h"
#include "control/Guardian.h"
#include "control/PowerInhibitor.h"
#include "control/Sampler.h"
#include "control/TestEndNotifier.h"
#include "data/AppStrings.h"
#include "data/BatteryProfile.h"
#include "data/CDravikDoc.h"
#include "data/PlotPalette.h"
#include "data/Prompter.h"
#include "data/SettingsStore.h"
#include "data/TestRun.h"
#include "data/TextDecoding.h"
#include "data/TextFormat.h"
#include "data/WattHours.h"
#include "data/recording/TestRecording.h"
#include "device/AnalyzerDevice.h"
#include "device/Clock.h"
#include "device/Conversions.h"
#include "device/DeviceIdentity.h"
#include "device/DeviceProtocol.h"

namespace {

const char* const kPrefs = "Prefs";
const char* const kTest = "Test";
const char* const kWindow = "Window";
const char* const kDevice = "Device";

// The ranges the calibration dialogs keep these values in: a settings file
// edited by hand must not add 5 A to every test.
constexpr int kLabOffsetLimit = 100;
constexpr int kProbeOffsetLimit = 1023;

float FiniteOr(double value, float fallback) {
    return std::isfinite(value) && std::isfinite(static_cast<float>(value)) ? static_cast<float>(value) : fallback;
}

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

CDravikApp::CDravikApp(UsbLibrary& usb, Clock& clock, Prompter& prompter, SettingsStore& settings)
    : m_usb(usb),
      m_clock(clock),
      m_prompter(prompter),
      m_settings(settings),
      m_pWorker(std::make_unique<DeviceWorker>()) {}

CDravikApp::~CDravikApp() {
    // No test starts any more; what the analyzer's thread is doing ends, and
    // the analyzer is left at 0 A with its outputs off.
    m_bExiting = true;
    m_bStarting = false;
    // The window and the sampler have gone before the application: what the
    // analyzer's thread still hands back reaches neither.
    m_pSampler = nullptr;
    m_pFrame = nullptr;
    ResetAndCloseDevice();
    SetPowerInhibitor(nullptr);
}

void CDravikApp::SetPowerInhibitor(PowerInhibitor* inhibitor) {
    if (m_pInhibitor) m_pInhibitor->OnSleep({});
    m_pInhibitor = inhibitor;
    if (m_pInhibitor) m_pInhibitor->OnSleep([this](bool goingToSleep) { OnSleep(goingToSleep); });
}

void CDravikApp::OnSleep(bool goingToSleep) {
    if (!goingToSleep) {
        if (std::exchange(m_bStoppedForSleep, false))
            m_prompter.Message(AppMessages::kStoppedForSleep, Prompter::Icon::Stop);
        return;
    }
    if (m_nTestState != TestState::Running) {
        m_meter.Cancel(AppMessages::kMeasureStopped);
        return;
    }
    m_bStoppedForSleep = true;
    StopTest(StopReason::Sleep);
}

// ---- Settings

void CDravikApp::LoadPreferences() {
    SettingsStore& s = m_settings;
    m_bSaveWindowPos = s.GetInt(kPrefs, "SaveWindowPos", 1) != 0;
    m_bFahrenheit = s.GetInt(kPrefs, "Fahrenheit", 0) != 0;
    m_nExtTempOffset = s.GetInt(kPrefs, "ExtTempOffset", kUncalibratedProbe);
    if (m_nExtTempOffset != kUncalibratedProbe)
        m_nExtTempOffset = std::clamp(m_nExtTempOffset, -kProbeOffsetLimit, kProbeOffsetLimit);
    m_nLabCalCurrentOffset = std::clamp(s.GetInt(kPrefs, "LabCalCurrentOffset", 0), -kLabOffsetLimit, kLabOffsetLimit);
    m_strDefaultFolder = s.GetString(kPrefs, "DefaultFolder", "");
    m_bTempLimit = s.GetInt(kPrefs, "TempLimit", 0) != 0;
    m_fTempLimitC = FiniteOr(LeadingNumber(s.GetString(kPrefs, "TempLimitC", "60")), 60.0f);
    m_fTempLimitF = FiniteOr(LeadingNumber(s.GetString(kPrefs, "TempLimitF", "140")), 140.0f);
    m_bMonochromePrinter = s.GetInt(kPrefs, "MonochromePrinter", 0) != 0;
    m_bNotifyTestEnd = s.GetInt(kPrefs, "NotifyTestEnd", 1) != 0;
    m_identBytes = IdentificationBytes(s);
}

DeviceIdentity::IdentificationBytes CDravikApp::IdentificationBytes(SettingsStore& settings) {
    // Read only: the firmware's bytes, should an analyzer answer others.
    DeviceIdentity::IdentificationBytes bytes = DeviceIdentity::kIdentificationBytes;
    DeviceIdentity::ParseIdentificationBytes(settings.GetString(kDevice, "IdentBytes", ""), bytes);
    return bytes;
}

void CDravikApp::SavePreferences() {
    SettingsStore& s = m_settings;
    s.WriteInt(kPrefs, "SaveWindowPos", m_bSaveWindowPos ? 1 : 0);
    s.WriteInt(kPrefs, "Fahrenheit", m_bFahrenheit ? 1 : 0);
    s.WriteInt(kPrefs, "ExtTempOffset", m_nExtTempOffset);
    s.WriteInt(kPrefs, "LabCalCurrentOffset", m_nLabCalCurrentOffset);
    s.WriteString(kPrefs, "DefaultFolder", m_strDefaultFolder);
    s.WriteInt(kPrefs, "TempLimit", m_bTempLimit ? 1 : 0);
    s.WriteString(kPrefs, "TempLimitC", Format("%f", m_fTempLimitC));
    s.WriteString(kPrefs, "TempLimitF", Format("%f", m_fTempLimitF));
    s.WriteInt(kPrefs, "MonochromePrinter", m_bMonochromePrinter ? 1 : 0);
    s.WriteInt(kPrefs, "NotifyTestEnd", m_bNotifyTestEnd ? 1 : 0);
}

void CDravikApp::LoadTestSettings() {
    if (!m_pFrame || m_settings.GetString(kTest, "Name", "").empty()) return;
    TestSettings saved;
    saved.batteryType = m_settings.GetInt(kTest, "BatteryType", 1);
    saved.capacityAh = static_cast<float>(LeadingNumber(m_settings.GetString(kTest, "Capacity", "")));
    saved.testAmps = static_cast<float>(LeadingNumber(m_settings.GetString(kTest, "TestAmps", "")));
    saved.cutoffVolts = static_cast<float>(LeadingNumber(m_settings.GetString(kTest, "TestCutoffVolts", "")));
    // Values that are no numbers at all leave the bar's own.
    if (!Finite(saved.capacityAh) || !Finite(saved.testAmps) || !Finite(saved.cutoffVolts)) return;
    m_pFrame->ApplySavedTestSettings(saved);
}

void CDravikApp::SaveTestSettings() {
    if (!m_pFrame) return;
    const TestSettings last = m_pFrame->LastTestSettings();
    m_settings.WriteString(kTest, "Name", last.testName);
    m_settings.WriteInt(kTest, "BatteryType", last.batteryType);
    m_settings.WriteString(kTest, "Capacity", Format("%.2f", last.capacityAh));
    m_settings.WriteString(kTest, "TestAmps", Format("%.2f", last.testAmps));
    m_settings.WriteString(kTest, "TestCutoffVolts", Format("%.2f", last.cutoffVolts));
}

bool CDravikApp::LoadWindowPlacement(const std::string& name, WindowPlacement& placement) {
    const auto read = WindowPlacement::FromText(m_settings.GetString(kWindow, name, ""));
    if (!read) return false;
    placement = *read;
    return true;
}

void CDravikApp::SaveWindowPlacement(const std::string& name, const WindowPlacement& placement) {
    m_settings.WriteString(kWindow, name, placement.ToText());
}

// ---- The analyzer's thread

void CDravikApp::RunDeviceOnThread() { m_pWorker = std::make_unique<DeviceWorker>(DeviceWorker::Mode::Thread); }

void CDravikApp::DeliverDeviceResults() { m_pWorker->Deliver(); }

void CDravikApp::WaitForDeviceWork() { m_pWorker->WaitIdle(); }

void CDravikApp::SettleDeviceWork() { m_pWorker->Settle(); }

std::string CDravikApp::TakeDeviceNotes() {
    std::string notes = m_deviceNotes.str();
    m_deviceNotes.str({});
    return notes;
}

void CDravikApp::Say(const std::string& notes) {
    if (notes.empty()) return;
    std::ostream& out = m_pDiagnostics ? *m_pDiagnostics : std::cerr;
    out << notes << std::flush;
}

template <typename Result, typename Work, typename Done>
void CDravikApp::OnDevice(Work work, Done done) {
    AnalyzerDevice* device = m_pDevice.get();
    const std::uint64_t link = m_nLink;
    m_pWorker->Run<std::pair<Result, std::string>>(
        [this, device, work = std::move(work)]() mutable {
            Result result = work(*device);
            return std::pair<Result, std::string>(std::move(result), TakeDeviceNotes());
        },
        [this, link, done = std::move(done)](std::pair<Result, std::string> found) mutable {
            Say(found.second);
            if (link == m_nLink) done(std::move(found.first));
        });
}

void CDravikApp::OnDevice(std::function<void(AnalyzerDevice&)> work) {
    AnalyzerDevice* device = m_pDevice.get();
    auto notes = std::make_shared<std::string>();
    m_pWorker->Post(
        [this, device, notes, work = std::move(work)] {
            work(*device);
            *notes = TakeDeviceNotes();
        },
        [this, notes] { Say(*notes); });
}

void CDravikApp::PollAnalyzer(std::function<void(const std::optional<DeviceReading>&)> done) {
    if (!m_pDevice) return;
    OnDevice<std::optional<DeviceReading>>(
        [autoRange = m_bAutoRange](AnalyzerDevice& device) { return DeviceReading::Poll(device, autoRange); },
        std::move(done));
}

void CDravikApp::PollForSampler() {
    if (!m_pDevice || m_bPolling) return;
    m_bPolling = true;
    PollAnalyzer([this](const std::optional<DeviceReading>& reading) {
        m_bPolling = false;
        if (m_pSampler) m_pSampler->TakeReading(reading);
    });
}

// ---- Connection

void CDravikApp::ConnectDevice() {
    if (m_bConnecting) return;
    DisconnectDevice(true);
    ConnectAttempt(1, 3, true);
}

void CDravikApp::ConnectAttempt(int attempt, int attempts, bool pause) {
    m_bConnecting = true;
    if (m_pFrame) m_pFrame->BeginWaitCursor();
    m_pWorker->Run<Opened>([this, pause] { return Open(pause); },
                           [this, attempt, attempts, pause](Opened opened) {
                               if (m_pFrame) m_pFrame->EndWaitCursor();
                               m_bConnecting = false;
                               Say(opened.notes);
                               if (opened.device) {
                                   m_pDevice = std::move(opened.device);
                                   ++m_nLink;
                                   Connected(opened);
                                   return;
                               }
                               m_strStatus = opened.status == 1 || opened.status == 8 ? AppMessages::kDeviceNotFound
                                                                                      : AppMessages::kUnknownReason;
                               // Each attempt begins as a connection does (with
                               // no analyzer open, that disconnects nothing).
                               if (attempt < attempts) ConnectAttempt(attempt + 1, attempts, pause);
                               else if (m_bReconnecting) m_nNextConnectMs = m_clock.ElapsedMs() + kReconnectIntervalMs;
                           });
}

CDravikApp::Opened CDravikApp::Open(bool pause) {
    Opened opened;
    auto device = std::make_unique<AnalyzerDevice>(m_usb, m_clock, DeviceIdentity::kProductString,
                                                   DeviceIdentity::kVersionString, m_identBytes, &m_deviceNotes);
    if (!device->GetOpenStatus(&opened.status)) {
        device->Close();
        opened.notes = TakeDeviceNotes();
        if (pause) m_clock.SleepMs(500);
        return opened;
    }
    // Connected: 0 A (confirmed by its echo, or not), LED 1 on, LED 2 off.
    opened.zero = device->SetCurrentDac(0);
    device->SetOutputs(DeviceProtocol::kLed1);
    device->ClearOutputs(DeviceProtocol::kLed2);
    opened.reading = DeviceReading::Of(*device);
    opened.notes = TakeDeviceNotes();
    opened.device = std::move(device);
    return opened;
}

void CDravikApp::Connected(const Opened& opened) {
    // Said once the analyzer has confirmed its 0 A, not before.
    m_bReconnectedNews = std::exchange(m_bReconnecting, false);
    m_bZeroInFlight = m_bPolling = false;
    m_lastReading = opened.reading;
    m_dRequestedCurrent = 0;
    m_nDacSetting = 0;
    // An analyzer that did not echo the 0 A may still draw what it was last
    // told: the 0 A goes again each second, and the guardian stays armed.
    if (opened.zero) LoadIsOff();
    else ZeroUnconfirmed();
    // The first connection of a run sees no probe reading yet (0): an offset
    // never calibrated starts at 0 then.
    if (m_nExtTempOffset == kUncalibratedProbe && m_dProbeTempC < 999.0) m_nExtTempOffset = 0;
}

void CDravikApp::DisconnectDevice(bool resetOutputs) {
    if (!m_pDevice) return;
    if (resetOutputs) {
        OnDevice([](AnalyzerDevice& device) {
            device.SetCurrentDac(0);
            device.ClearOutputs(DeviceProtocol::kLed1);
            device.ClearOutputs(DeviceProtocol::kLed2);
            device.ClearOutputs(DeviceProtocol::kFan);
        });
        m_dRequestedCurrent = 0;
        m_nDacSetting = 0;
    }
    // The work asked of it so far goes first; then it is closed and goes.
    std::shared_ptr<AnalyzerDevice> device(std::move(m_pDevice));
    m_pWorker->Post([device] { device->Close(); });
    ++m_nLink;
    m_bZeroInFlight = m_bPolling = false;
    StopTest(StopReason::Lost);
    m_strStatus = AppMessages::kDeviceNotFound;
}

void CDravikApp::OnDeviceChange(DeviceChange change, bool usbDevicePresent) {
    // Some other device came or went: an analyzer that still answers stays
    // connected, and its test goes on. One read that fails just then is not
    // yet an analyzer gone.
    const auto answering = [](AnalyzerDevice& device) { return device.ReadStatus() || device.ReadStatus(); };
    if (change == DeviceChange::Arrival && usbDevicePresent) {
        if (!m_pDevice) ConnectDevice();
        else OnDevice<bool>(answering, [this](bool answers) {
            if (!answers) ConnectDevice();
        });
    }
    if (change == DeviceChange::Removal && m_pDevice) {
        if (!usbDevicePresent) OnAnalyzerLost();
        else OnDevice<bool>(answering, [this](bool answers) {
            if (!answers) OnAnalyzerLost();
        });
    }
}

void CDravikApp::OnAnalyzerLost() {
    if (!m_pDevice) return;
    const bool wasRunning = m_nTestState == TestState::Running;
    const TestRun* test = wasRunning ? GetRunningTest() : nullptr;
    // Single frames, no waiting for echoes: an analyzer that does not answer
    // must not hold its thread for long, but one that still listens is
    // left with its load off.
    OnDevice([](AnalyzerDevice& device) {
        device.CommandDac(0);
        device.ClearOutputs(DeviceProtocol::kFan | DeviceProtocol::kLed1 | DeviceProtocol::kLed2);
    });
    DisconnectDevice(false);
    m_bReconnecting = true;
    m_nNextConnectMs = m_clock.ElapsedMs() + kReconnectIntervalMs;
    if (m_pFrame) m_pFrame->ShowStatus(AppMessages::kReconnecting);
    if (!wasRunning) return;
    if (test) TellTestEnded(*test, AppMessages::kEndedLost);
    m_prompter.Message(AppMessages::kAnalyzerLost, Prompter::Icon::Stop);
}

void CDravikApp::RetryConnection() {
    if (!m_bReconnecting || m_pDevice || m_bConnecting || m_clock.ElapsedMs() < m_nNextConnectMs) return;
    ConnectAttempt(1, 1, false);
}

void CDravikApp::LoadIsOff() {
    const bool saidUnconfirmed = std::exchange(m_bZeroUnconfirmed, false);
    // A measurement's current may have gone on since this 0 A was sent.
    if (m_nTestState == TestState::Stopped && !m_meter.CurrentOn()) {
        if (m_pGuardian && m_pGuardian->Armed()) m_pGuardian->Disarm();
        // Sleep, forced or not, may come now.
        if (m_pInhibitor && std::exchange(m_bSleepHeld, false)) m_pInhibitor->Release();
    }
    if (!m_pFrame) return;
    if (std::exchange(m_bReconnectedNews, false)) m_pFrame->ShowStatus(AppMessages::kReconnected);
    else if (saidUnconfirmed) m_pFrame->ShowStatus(AppMessages::kZeroConfirmed);
}

void CDravikApp::ZeroUnconfirmed() {
    m_bZeroUnconfirmed = true;
    if (m_pFrame) m_pFrame->ShowStatus(AppMessages::kZeroUnconfirmed);
}

void CDravikApp::KeepGuardianWatching() {
    if (!m_pGuardian || !m_pGuardian->Armed()) return;
    if (m_pGuardian->Watching()) return m_pGuardian->Heartbeat();
    // Gone while the load may be on (killed, say): a new one takes its place,
    // told what the old one knew.
    const TestRecording* recording = m_pTestDoc ? m_pTestDoc->RecordingOf(GetRunningTest()) : nullptr;
    std::string why;
    const bool armed = m_pGuardian->Arm(recording ? recording->Path() : std::string(), GuardedSerial(), why);
    if (armed && m_nTestState != TestState::Running && !m_meter.CurrentOn()) m_pGuardian->TestStopped(m_tStop);
    if (m_pFrame)
        m_pFrame->ShowStatus(armed ? AppMessages::kGuardianReplaced : FillPlaceholders(AppMessages::kNoGuardian, why));
}

// From the last report the analyzer's thread decoded: the window's thread
// never reads the device itself.
std::int32_t CDravikApp::GuardedSerial() const { return m_pDevice ? m_lastReading.deviceSerial : 0; }

void CDravikApp::ConfirmLoadOff() {
    if (!m_bZeroUnconfirmed || !m_pDevice || m_nTestState != TestState::Stopped || m_bZeroInFlight ||
        m_meter.CurrentOn())
        return;
    m_bZeroInFlight = true;
    SetTestCurrent(0.0, [this](bool confirmed) {
        m_bZeroInFlight = false;
        if (confirmed && m_nTestState == TestState::Stopped) LoadIsOff();
    });
}

void CDravikApp::SetConnectedLed(bool on) {
    if (!m_pDevice) return;
    OnDevice([on](AnalyzerDevice& d) { on ? d.SetOutputs(DeviceProtocol::kLed1) : d.ClearOutputs(DeviceProtocol::kLed1); });
}

void CDravikApp::SetFan(bool on) {
    if (!m_pDevice) return;
    OnDevice([on](AnalyzerDevice& d) { on ? d.SetOutputs(DeviceProtocol::kFan) : d.ClearOutputs(DeviceProtocol::kFan); });
}

void CDravikApp::SetRunningLed(bool on) {
    if (!m_pDevice) return;
    OnDevice([on](AnalyzerDevice& d) { on ? d.SetOutputs(DeviceProtocol::kLed2) : d.ClearOutputs(DeviceProtocol::kLed2); });
}

void CDravikApp::ResetAndCloseDevice() {
    m_meter.Cancel(AppMessages::kMeasureStopped);
    // What was asked of the analyzer is done first, a connection under way
    // included.
    m_pWorker->Settle();
    if (!m_pDevice) return;
    OnDevice<bool>(
        [](AnalyzerDevice& device) {
            const bool zero = device.SetCurrentDac(0);
            device.ClearOutputs(DeviceProtocol::kFan);
            device.ClearOutputs(DeviceProtocol::kLed1);
            device.ClearOutputs(DeviceProtocol::kLed2);
            return zero;
        },
        [this](bool zero) {
            if (zero) LoadIsOff();
        });
    std::shared_ptr<AnalyzerDevice> device(std::move(m_pDevice));
    m_pWorker->Post([device] { device->Close(); });
    m_pWorker->Settle();
    ++m_nLink;
}

void CDravikApp::RequestDeviceInformation(std::function<void(const std::string&)> done) {
    if (!m_pDevice) {
        done(AppMessages::kNotConnected);
        return;
    }
    OnDevice<std::string>(
        [](AnalyzerDevice& device) {
            std::string text;
            unsigned major = 0, minor = 0, module = 0;
            if (device.GetVersion(&major, &minor, &module))
                AppendFormat(text, "Version %u.%u\nModule Version %u\n", major & 0xff, minor & 0xff, module & 0xff);
            std::int32_t deviceSerial = 0, calibSerial = 0;
            char date[256] = {};
            if (device.GetCalibrationInfo(deviceSerial, calibSerial, date, sizeof date))
                AppendFormat(text, "Device S/N: %d\nCalib S/N: %d\nDate: %s\n", deviceSerial, calibSerial, date);
            text += "DACurrentMode: ";
            text += device.IsDaCurrentMode() ? "Yes" : "No";
            return text;
        },
        [done = std::move(done)](const std::string& text) { done(text); });
}

// ---- Tests

TestRun* CDravikApp::GetRunningTest() const { return m_pTestDoc ? m_pTestDoc->Current() : nullptr; }

bool CDravikApp::IsRunningDocument(const CDravikDoc* doc) const {
    return m_nTestState != TestState::Stopped && doc == m_pTestDoc;
}

void CDravikApp::SetTestName(const std::string& name) {
    if (m_pFrame) m_pFrame->SetTestName(name);
}

std::int64_t CDravikApp::WallSeconds() { return m_clock.WallSeconds(); }

void CDravikApp::TestCompleted(const TestRun& test) { TellTestEnded(test, AppMessages::kEndedCutoff); }

void CDravikApp::TellTestEnded(const TestRun& test, const char* why) {
    if (!m_bNotifyTestEnd) return;
    if (m_pFrame) m_pFrame->RequestAttention();
    if (!m_pNotifier) return;
    // What the readouts show at the stop.
    const double wattHours = WattHours::Total(test);
    const double ampHours = test.testedAh > 0 ? test.testedAh : AmpHourReadout(&test);
    m_pNotifier->TestEnded(FillPlaceholders(AppMessages::kEndedSummary, TextDecoding::ToUtf8(test.name)),
                           FillPlaceholders(AppMessages::kEndedBody, Format("%.2f", ampHours), Format("%.2f", wattHours)) +
                               " " + why);
}

SampleExtra CDravikApp::MeasuredExtras() const {
    SampleExtra extra;
    extra.amps = m_dCurrent;
    if (m_dProbeTempC < 999.0) extra.batteryC = m_dProbeTempC;
    extra.deviceC = m_dInternalTempC;
    return extra;
}

void CDravikApp::ShowStatus(const std::string& text) {
    if (m_pFrame) m_pFrame->ShowStatus(text);
}

void CDravikApp::SetTestState(TestState state) {
    m_nTestState = state;
    if (m_pFrame) m_pFrame->SetRunningIcon(state == TestState::Running);
}

bool CDravikApp::StillStartable() {
    if (m_bExiting || m_nTestState != TestState::Stopped) return false;
    if (m_pDevice) return true;
    m_prompter.Message(AppMessages::k137, Prompter::Icon::Exclamation);
    return false;
}

void CDravikApp::StartTest() {
    using Icon = Prompter::Icon;
    const auto refuse = [this](const std::string& text) { m_prompter.Message(text, Icon::Exclamation); };
    const auto confirm = [this](const std::string& text) {
        return m_prompter.Show(text, Icon::Exclamation, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
    };

    if (m_nTestState != TestState::Stopped || m_bStarting || !m_pFrame || m_bExiting) return;
    if (m_meter.Busy()) return refuse(AppMessages::kMeasureBusy);
    if (m_pFrame->IsTestNameEmpty()) return refuse(AppMessages::k140);
    if (!m_pDevice) return refuse(AppMessages::k137);
    if (!(m_dVoltage >= 0.1)) return refuse(AppMessages::k129);
    // A test started from values that failed validation (0 cells, say) would
    // have a cutoff that never fires: the bar's message stands, and Start stops.
    TestSettings bar;
    if (!m_pFrame->TransferTestSettings(bar)) return;
    if (bar.batteryType < 0 || bar.batteryType >= kOfferedBatteryTypes) return refuse(AppMessages::kNoBatteryType);
    if (!Finite(bar.batteryVolts) || !(bar.capacityAh > 0) || !(bar.testAmps > 0) || !(bar.cutoffVolts > 0) ||
        !Finite(bar.capacityAh) || !Finite(bar.testAmps) || !Finite(bar.cutoffVolts))
        return refuse(AppMessages::kBadTestNumbers);

    const double v = m_dVoltage;
    if (!(bar.batteryVolts * m_fOverVoltageFactor >= v)) return refuse(AppMessages::k134);
    if (v <= bar.cutoffVolts) return refuse(AppMessages::k130);
    if (!(m_lastReading.daCurrentMode || bar.testAmps >= m_fMinAmps))
        return refuse(FillPlaceholders(AppMessages::k138, Format("%.2f", m_fMinAmps)));
    const double power = v * bar.testAmps;
    const float capacity = bar.capacityAh;
    if ((capacity <= 1.0f && power > m_fMaxPower) || bar.testAmps > m_fMaxAmps ||
        (capacity > 1.0f && capacity <= 3.5f && power > 125) || (capacity > 3.5f && power > 100))
        return refuse(AppMessages::k131);
    BatteryProfile profile(bar.batteryType);
    profile.capacityAh = capacity;
    profile.ApplyTypeDefaults();
    // Every question and box runs the event loop, and the tick inside it: the
    // program may have been told to end meanwhile, or the analyzer lost.
    if (bar.testAmps > profile.peakCurrent &&
        (!confirm(FillPlaceholders(AppMessages::k133, Format("%.1f", profile.peakCurrent))) || !StillStartable()))
        return;
    if (!(m_fMaxInternalTemp > m_dInternalTempC)) return refuse(AppMessages::k136);
    if (m_dVoltage < 3.0 && bar.testAmps > 20.0f && (!confirm(AppMessages::k141) || !StillStartable())) return;

    CDravikDoc* doc = m_pFrame->GetActiveDocument();
    if (!doc) return;
    const bool hadTest = doc->Current() != nullptr;
    if (hadTest) {
        switch (m_pFrame->RunPreviousTestDialog()) {
            case FrameHooks::kDiscardPrevious:
                doc->SetModifiedFlag(false);
                doc->OnFileNew();
                break;
            case FrameHooks::kSavePrevious:
                doc->SetModifiedFlag(true);
                doc->OnFileSave();
                doc->OnFileNew();
                break;
            default:
                break;
        }
    }
    const std::uint32_t colour = hadTest ? PlotPalette::ForIndex(doc->TestCount()) : PlotPalette::kColours[0];
    if (!StillStartable()) return;

    // The fan on, then a poll that reads its bit; the start goes on once the
    // poll is back. A stop meanwhile (an end signal, a lost analyzer) ends it.
    m_bStarting = true;
    SetFan(true);
    PollAnalyzer([this, start = Starting{bar, doc, colour}](const std::optional<DeviceReading>& reading) {
        if (!std::exchange(m_bStarting, false)) return;
        if (m_pSampler) m_pSampler->TakeReading(reading);
        FinishStart(start);
    });
}

void CDravikApp::FinishStart(const Starting& start) {
    if (!StillStartable()) return;
    if (!m_bFanRunning) {
        m_prompter.Message(AppMessages::k132, Prompter::Icon::Stop);
        return;
    }
    const TestSettings& bar = start.bar;
    CDravikDoc* doc = start.doc;
    m_bAutoRange = false;
    m_pTestDoc = doc;
    doc->AddTest(bar.testName, bar.batteryType, bar.capacityAh, bar.cells, bar.testAmps, bar.cutoffVolts,
                 start.colour);
    TestRun* test = GetRunningTest();
    test->testedAh = 0.0;
    std::string why;
    std::string recording;
    if (!m_strRecordingFolder.empty()) {
        if (doc->StartRecording(m_strRecordingFolder, why)) recording = doc->RecordingOf(test)->Path();
        else if (m_pFrame) m_pFrame->ShowStatus(FillPlaceholders(AppMessages::kNotRecorded, why));
    }
    // The guardian is armed before the load is switched on. A test without
    // one is said in a box of its own, where no later news covers it, once
    // the test runs: nothing is left to switch on after the box, whatever
    // happens while it is open.
    std::string noGuardian;
    if (!ArmGuardian(recording, why)) noGuardian = FillPlaceholders(AppMessages::kNoGuardian, why);
    // Said once: a machine without a login manager stays without one.
    if (m_pInhibitor) m_bSleepHeld = m_pInhibitor->Take(AppMessages::kSleepReason, why);
    if (m_pInhibitor && !m_bSleepHeld && m_pFrame && !std::exchange(m_bSleepWarned, true))
        m_pFrame->ShowStatus(FillPlaceholders(AppMessages::kNoSleepInhibitor, why));
    // The open circuit: the means of the polls before the current comes on.
    m_dOpenCircuitVolts = m_dVoltage;
    m_dOpenCircuitAmps = m_dCurrent;
    SetTestCurrent(test->testAmps);
    m_startStep.Begin(m_clock.ElapsedMs(), 1000);
    SetRunningLed(true);
    m_tStart = m_tStop = m_clock.WallSeconds() + m_nStartDelay;
    m_nStartMs = m_nStopMs = m_clock.ElapsedMs() + std::int64_t{m_nStartDelay} * 1000;
    m_nLowCurrentSinceMs = -1;
    SetTestState(TestState::Running);
    if (!noGuardian.empty()) m_prompter.Message(noGuardian, Prompter::Icon::Exclamation);
}

void CDravikApp::StopTest() {
    // The document stops its test at the cutoff, or as it closes.
    const TestRun* test = m_nTestState == TestState::Running ? GetRunningTest() : nullptr;
    StopTest(test && !test->samples.empty() && test->CutoffReached(test->LastVolts()) ? StopReason::Cutoff
                                                                                      : StopReason::User);
}

void CDravikApp::StopTest(StopReason reason) {
    // No test runs while the internal resistance is measured: a stop ends
    // the measurement, at 0 A.
    if (m_meter.Cancel(reason == StopReason::Lost ? AppMessages::kMeasureLost : AppMessages::kMeasureStopped)) return;
    const bool wasRunning = m_nTestState == TestState::Running;
    // A start that has switched the fan on goes no further; the fan runs on
    // and goes off as after a test.
    if (std::exchange(m_bStarting, false) && m_nFanOffMs == 0)
        m_nFanOffMs = m_clock.ElapsedMs() + std::int64_t{m_nFanRunOn} * 1000;
    if (wasRunning) m_lastStop = reason;
    m_bAutoRange = true;
    // A stop without a test (a lost analyzer, a window closed twice) sends
    // 0 A all the same, but the last test's stop time and the name the user
    // typed for the next one stay.
    if (wasRunning) {
        m_tStop = m_clock.WallSeconds();
        m_nStopMs = m_clock.ElapsedMs();
    }
    SetTestState(TestState::Stopped);
    if (m_pTestDoc) {
        m_pTestDoc->UpdateAllViews(nullptr, 0);
        m_pTestDoc = nullptr;
    }
    m_startStep.Cancel();
    SwitchLoadOff(wasRunning, m_tStop);
    if (wasRunning) SetTestName("");
}

void CDravikApp::SwitchLoadOff(bool tellGuardian, std::int64_t wallSeconds, std::function<void(bool confirmed)> then) {
    // Until the analyzer has confirmed 0 A, the guardian stays armed, sleep
    // stays held off, and the 0 A goes again each second while the analyzer
    // answers; the guardian learns of such a stop, so that its note tells a
    // stop from a death.
    const auto unconfirmed = [this, tellGuardian, wallSeconds] {
        if (tellGuardian && m_pGuardian && m_pGuardian->Armed()) m_pGuardian->TestStopped(wallSeconds);
    };
    if (!m_pDevice) unconfirmed();
    SetTestCurrent(0.0, [this, unconfirmed, then = std::move(then)](bool confirmed) {
        if (confirmed) {
            LoadIsOff();
        } else {
            unconfirmed();
            ZeroUnconfirmed();
        }
        if (then) then(confirmed);
    });
    SetRunningLed(false);
}

bool CDravikApp::ArmGuardian(const std::string& recording, std::string& why) {
    return !m_pGuardian || m_pGuardian->Arm(recording, GuardedSerial(), why);
}

void CDravikApp::FollowStartStep() {
    if (!m_startStep.Active()) return;
    TestRun* test = m_nTestState == TestState::Running ? GetRunningTest() : nullptr;
    if (!test || !m_pDevice) return m_startStep.Cancel();
    if (!m_startStep.Add(m_clock.ElapsedMs(), m_dRawVoltage, m_dCurrent)) return;
    test->internalResistance =
        ResistanceMeter::Ohms(m_dOpenCircuitVolts, m_dOpenCircuitAmps, m_startStep.Volts(), m_startStep.Amps());
    // The recording carries it, so that a recovered test has it as a saved one does.
    TestRecording* recording = m_pTestDoc ? m_pTestDoc->RecordingOf(test) : nullptr;
    if (recording && test->internalResistance) recording->SetInternalResistance(*test->internalResistance);
}

void CDravikApp::SetTestCurrent(double amps, std::function<void(bool confirmed)> confirmed) {
    // A current that is no number, or below zero, commands nothing but 0.
    if (!(amps > 0.0)) amps = 0.0;
    m_dRequestedCurrent = amps;
    const double x = amps < m_fMaxAmps ? amps : m_fMaxAmps;
    const double e = x + m_nLabCalCurrentOffset * 0.001;
    const std::uint16_t dac = x == 0.0 ? 0 : AmpsToDac(e);
    if (!m_pDevice) {
        if (m_pSampler) m_pSampler->ResetCurrentAverage();
        return;
    }
    m_nDacSetting = static_cast<std::int16_t>(dac);
    OnDevice<bool>(
        [x, e, dac](AnalyzerDevice& device) {
            if (device.IsDaCurrentMode() && x > 0.0 && x <= 3.0) return device.SetCurrentAmps(static_cast<float>(e));
            return device.SetCurrentDac(dac);
        },
        // The current readout averages only polls taken after the change.
        [this, confirmed = std::move(confirmed)](bool echoed) {
            if (m_pSampler) m_pSampler->ResetCurrentAverage();
            if (confirmed) confirmed(echoed);
        });
}

void CDravikApp::RegulateCurrent() {
    if (!m_pDevice || m_dCurrent == 0.0) return;
    if (m_lastReading.daCurrentMode && m_dRequestedCurrent <= 3.0) return;
    const double offset = m_nLabCalCurrentOffset * 0.001;
    const auto d = static_cast<std::int16_t>(AmpsToDac(m_dRequestedCurrent + offset) - AmpsToDac(m_dCurrent + offset));
    if (std::abs(d) <= 1) return;
    const int step = d / 4;
    if (step == 0) return;
    int dac = m_nDacSetting + step;
    if (dac < 0) dac = 0;
    if (dac >= 1 && dac <= 9) dac = 10;
    // A sensor that reads low would otherwise wind the drive up to full
    // scale, far beyond the test current and the device's rating.
    dac = std::min<int>(dac, RegulationCeiling());
    m_nDacSetting = static_cast<std::int16_t>(dac);
    OnDevice([value = static_cast<std::uint16_t>(dac)](AnalyzerDevice& device) { device.SetCurrentDac(value); });
}

std::uint16_t CDravikApp::RegulationCeiling() const {
    const double amps = std::min(static_cast<double>(m_fMaxAmps), 1.25 * m_dRequestedCurrent);
    // The DAC takes 12 bits; a larger value would wrap to a small current.
    return std::min<std::uint16_t>(AmpsToDac(amps + m_nLabCalCurrentOffset * 0.001), 4095);
}

void CDravikApp::CheckCurrentFollows() {
    // In DA current mode at 3 A or less the analyzer reports the current it
    // was told, not a measured one: there only a reading of 0 shows a load
    // that does not draw. Elsewhere the sensor's reading below half the
    // setting does.
    const bool measured = !(m_lastReading.daCurrentMode && m_dRequestedCurrent <= 3.0);
    const bool low = m_dCurrent == 0.0 || (measured && m_dCurrent < 0.5 * m_dRequestedCurrent);
    const std::int64_t now = m_clock.ElapsedMs();
    if (!m_pDevice || m_nTestState != TestState::Running || !(m_dRequestedCurrent > 0.0) || now < m_nStartMs || !low) {
        m_nLowCurrentSinceMs = -1;
        return;
    }
    if (m_nLowCurrentSinceMs < 0) m_nLowCurrentSinceMs = now;
    if (now - m_nLowCurrentSinceMs < kCurrentFollowMs) return;
    const TestRun* test = GetRunningTest();
    StopTest(StopReason::Current);
    if (test) TellTestEnded(*test, AppMessages::kEndedCurrent);
    m_prompter.Message(AppMessages::kCurrentNotFollowing, Prompter::Icon::Stop);
}

std::int64_t CDravikApp::ElapsedSeconds() {
    const std::int64_t now = m_clock.ElapsedMs();
    if (now < m_nStartMs) return 0;
    return (now - m_nStartMs + 500) / 1000;
}

double CDravikApp::AmpHourReadout(const TestRun* current) {
    // Whole seconds of the steady clock: a wall clock set back or forward
    // during the test changes nothing here.
    const double stoppedSeconds = static_cast<double>((m_nStopMs - m_nStartMs) / 1000);
    const double ah = m_nTestState != TestState::Running && current
                          ? stoppedSeconds / 3600 * current->testAmps
                          : static_cast<double>(ElapsedSeconds()) / 3600.0 * m_dCurrent;
    return ah < 0 ? 0 : ah;
}
