#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>

#include "control/DevicePresence.h"
#include "control/DeviceReading.h"
#include "control/ResistanceMeter.h"
#include "control/SettledReading.h"
#include "control/StopReason.h"
#include "device/DeviceIdentity.h"
#include "control/TestState.h"
#include "control/TestSettings.h"
#include "control/WindowPlacement.h"
#include "data/DocumentHost.h"
#include "data/SampleExtra.h"

class AnalyzerDevice;
class CDravikDoc;
class Clock;
class DeviceWorker;
class FrameHooks;
class Guardian;
class PowerInhibitor;
class Prompter;
class Sampler;
class SettingsStore;
class TestEndNotifier;
class TestRun;
class UsbLibrary;

// The application: settings, the analyzer connection, starting and stopping
// tests, current control and the live readings the sampler keeps.
//
// The analyzer's transfers run on its DeviceWorker: on a thread of their own
// where they may wait (RunDeviceOnThread), so that the window never waits on
// the analyzer. What they find comes back at the tick, on the window's
// thread, which alone touches everything here; m_pDevice is only ever tested
// for null on that thread, and used by the work on the analyzer's.
class CDravikApp : public DocumentHost {
public:
    CDravikApp(UsbLibrary& usb, Clock& clock, Prompter& prompter, SettingsStore& settings);
    ~CDravikApp() override;
    CDravikApp(const CDravikApp&) = delete;
    CDravikApp& operator=(const CDravikApp&) = delete;

    void SetFrame(FrameHooks* frame) { m_pFrame = frame; }
    void SetSampler(Sampler* sampler) { m_pSampler = sampler; }
    Sampler* GetSampler() const { return m_pSampler; }
    FrameHooks* Frame() const { return m_pFrame; }
    // Where the transport outlives the program, a guardian switches the load
    // off should the program die; none for the in-process simulator.
    void SetGuardian(Guardian* guardian) { m_pGuardian = guardian; }
    void SetPowerInhibitor(PowerInhibitor* inhibitor);
    // Where failed status reads say why (standard error unless told otherwise).
    void SetDiagnosticStream(std::ostream& out) { m_pDiagnostics = &out; }
    // The analyzer's transfers from now on on a thread of their own (before
    // the first connection).
    void RunDeviceOnThread();
    // Hands over what the analyzer's thread has found since: from the tick.
    void DeliverDeviceResults();
    // Waits until the analyzer's thread is done with all it was asked (what
    // it found comes with the next tick): for tests.
    void WaitForDeviceWork();
    // The same, and hands over what it found, until nothing is left: for the
    // exit and for tests.
    void SettleDeviceWork();
    void SetTestEndNotifier(TestEndNotifier* notifier) { m_pNotifier = notifier; }

    // Settings.
    void LoadPreferences();
    // The identification bytes the settings name ([Device] IdentBytes), else
    // the firmware's usual ones.
    static DeviceIdentity::IdentificationBytes IdentificationBytes(SettingsStore& settings);
    void SavePreferences();
    void LoadTestSettings();
    void SaveTestSettings();
    bool LoadWindowPlacement(const std::string& name, WindowPlacement& placement);
    void SaveWindowPlacement(const std::string& name, const WindowPlacement& placement);

    // Connection. A connection's attempts run on the analyzer's thread; until
    // they are over, IsConnecting.
    void ConnectDevice();
    bool IsConnecting() const { return m_bConnecting; }
    void DisconnectDevice(bool resetOutputs);
    void OnDeviceChange(DeviceChange change, bool usbDevicePresent);
    // The analyzer stopped answering: one bounded last attempt to switch the
    // load and the outputs off, the test stopped, then a reconnection
    // attempt every few seconds until it answers.
    void OnAnalyzerLost();
    // The reconnection attempt, when one is due.
    void RetryConnection();
    // Sends a stop's 0 A again (once a second) while the analyzer has not
    // confirmed it.
    void ConfirmLoadOff();
    // 0 A and the running LED off; `then` learns whether the analyzer
    // confirmed the 0 A. Until it has, the guardian stays armed (with
    // `tellGuardian`, told that the load's use ended at `wallSeconds`) and
    // ConfirmLoadOff sends it again.
    void SwitchLoadOff(bool tellGuardian, std::int64_t wallSeconds, std::function<void(bool confirmed)> then = {});
    bool LoadOffUnconfirmed() const { return m_bZeroUnconfirmed; }
    // Arms the guardian, where there is one, before the load is switched on;
    // false, with `why`, when it could not be.
    bool ArmGuardian(const std::string& recording, std::string& why);
    // Each tick: the armed guardian hears that the program still answers,
    // and one that has gone (killed, say) is replaced.
    void KeepGuardianWatching();
    bool IsReconnecting() const { return m_bReconnecting; }
    void SetConnectedLed(bool on);
    void SetFan(bool on);
    void SetRunningLed(bool on);
    // Current 0, fan and both LEDs off, analyzer closed: what the program
    // leaves the analyzer in at exit. Waits for the analyzer's thread.
    void ResetAndCloseDevice();
    // The About box's device lines, from fresh reports, handed to `done`.
    void RequestDeviceInformation(std::function<void(const std::string&)> done);
    // A poll of the analyzer: `done` gets its reading, or none when the read
    // failed; it is not called when the analyzer is let go of meanwhile.
    void PollAnalyzer(std::function<void(const std::optional<DeviceReading>&)> done);
    // The sampler's poll: its reading goes to the sampler's TakeReading. One
    // at a time: an analyzer that answers slowly is polled as often as it
    // answers, never by two pollers at once.
    void PollForSampler();

    // Tests. Start's checks and questions come first; once it has switched the
    // fan on, the poll that reads the fan bit runs on the analyzer's thread,
    // and the start goes on as it comes back (IsStarting meanwhile).
    void StartTest();
    bool IsStarting() const { return m_bStarting; }
    // A stop by the user, or by the document (its cutoff, its closing).
    void StopTest() override;
    void StopTest(StopReason reason);
    StopReason LastStopReason() const { return m_lastStop; }
    // A test that stopped by itself: the word to the user away from the
    // window (a notification, the taskbar), `why` one of the kEnded texts.
    void TellTestEnded(const TestRun& test, const char* why);
    void SetTestState(TestState state);
    TestState GetTestState() const { return m_nTestState; }
    TestRun* GetRunningTest() const;
    // `confirmed` learns whether the analyzer confirmed the setting.
    void SetTestCurrent(double amps, std::function<void(bool confirmed)> confirmed = {});
    void RegulateCurrent();
    // The highest DAC value regulation may give the test current: that of
    // the lesser of m_fMaxAmps and 1.25 x the requested current.
    std::uint16_t RegulationCeiling() const;
    // Stops the test when, past the settling delay, the current reads 0, or
    // below half its setting where the analyzer measures it, for 10 s.
    void CheckCurrentFollows();
    // Seconds since the start of the test's elapsed time, on the steady
    // clock (suspended time included); 0 during the settling delay.
    std::int64_t ElapsedSeconds();
    // The amp-hours the readouts show: so far while `current` runs, its
    // stopped time at its test current once it has stopped.
    double AmpHourReadout(const TestRun* current);
    // What a logged sample keeps beside its volts: the mean current, the
    // battery temperature when a probe is present, the analyzer's.
    SampleExtra MeasuredExtras() const;
    // Each tick after the poll: one second after a test's current came on,
    // its internal resistance from the step off the open-circuit voltage.
    void FollowStartStep();
    // The two-step internal resistance measurement (Tools, dravik-cli ir).
    ResistanceMeter& Meter() { return m_meter; }
    const ResistanceMeter& Meter() const { return m_meter; }
    // The program is ending: no test starts any more.
    void BeginExit() { m_bExiting = true; }

    // DocumentHost.
    std::string GetDefaultFolder() const override { return m_strDefaultFolder; }
    void SetDefaultFolder(const std::string& folder) override { m_strDefaultFolder = folder; }
    bool IsTestRunning() const override { return m_nTestState == TestState::Running; }
    bool IsRunningDocument(const CDravikDoc* doc) const override;
    void SetTestName(const std::string& name) override;
    std::int64_t WallSeconds() override;
    void TestCompleted(const TestRun& test) override;
    void ShowStatus(const std::string& text) override;

    Clock& GetClock() { return m_clock; }
    Prompter& GetPrompter() { return m_prompter; }
    SettingsStore& Settings() { return m_settings; }

    // Members, as the other parts of the program read and set them.
    std::unique_ptr<AnalyzerDevice> m_pDevice;
    // The last report read, as the analyzer's thread decoded it.
    DeviceReading m_lastReading;
    std::string m_strStatus;
    std::string m_strDocumentsFolder;
    TestState m_nTestState = TestState::Stopped;
    CDravikDoc* m_pTestDoc = nullptr;
    // Wall-clock stamps of the last start (+ settling delay) and stop; they
    // only stamp. What is timed runs on the steady clock's milliseconds.
    std::int64_t m_tStart = 0;
    std::int64_t m_tStop = 0;
    int m_nStartDelay = 5;
    int m_nFanRunOn = 180;
    std::int64_t m_nStartMs = 0;   // elapsed time of the test counts from here
    std::int64_t m_nStopMs = 0;    // the last StopTest
    std::int64_t m_nFanOffMs = 0;  // the fan goes off then; 0 = nothing pending
    double m_dVoltage = 0;
    double m_dRawVoltage = 0;
    double m_dCurrent = 0;
    double m_dInternalTempC = 0;
    double m_dInternalTempF = 0;
    double m_dProbeTempC = 0;
    double m_dProbeTempF = 0;
    bool m_bFanRunning = false;
    double m_dRequestedCurrent = 0;
    std::int16_t m_nDacSetting = 0;
    float m_fMaxPower = 150.0f;
    float m_fMaxAmps = 40.0f;
    float m_fMinAmps = 0.5f;
    float m_fMaxVoltage = 50.0f;
    float m_fMaxInternalTemp = 65.0f;
    float m_fOverVoltageFactor = 1.4f;
    bool m_bAutoRange = true;
    bool m_bSaveWindowPos = true;
    bool m_bFahrenheit = false;
    std::string m_strDefaultFolder;
    bool m_bTempLimit = false;
    float m_fTempLimitC = 0;
    float m_fTempLimitF = 0;
    bool m_bMonochromePrinter = false;
    bool m_bNotifyTestEnd = true;  // Prefs NotifyTestEnd
    int m_nExtTempOffset = 0;
    int m_nLabCalCurrentOffset = 0;
    DeviceIdentity::IdentificationBytes m_identBytes = DeviceIdentity::kIdentificationBytes;
    // Where running tests are recorded, to outlive the program; empty: not.
    std::string m_strRecordingFolder;

    static constexpr int kUncalibratedProbe = 9999;
    static constexpr std::int64_t kReconnectIntervalMs = 5000;
    static constexpr std::int64_t kCurrentFollowMs = 10000;

private:
    // What a connection attempt found on the analyzer's thread.
    struct Opened {
        std::unique_ptr<AnalyzerDevice> device;  // none: it did not answer
        std::int32_t status = 0;
        bool zero = false;  // its 0 A confirmed
        DeviceReading reading;
        std::string notes;  // what its failed reads said
    };
    // Attempt `attempt` of `attempts`; with `pause`, 500 ms after a failure.
    void ConnectAttempt(int attempt, int attempts, bool pause);
    Opened Open(bool pause);
    void Connected(const Opened& opened);
    // Work on the connected analyzer, on its thread; `done` back here with
    // its result, unless the analyzer was let go of meanwhile.
    template <typename Result, typename Work, typename Done>
    void OnDevice(Work work, Done done);
    void OnDevice(std::function<void(AnalyzerDevice&)> work);
    // On the analyzer's thread: what its failed reads said since the last call.
    std::string TakeDeviceNotes();
    // Back here: written where diagnostics go.
    void Say(const std::string& notes);
    // What a start that has switched the fan on goes on with.
    struct Starting {
        TestSettings bar;
        CDravikDoc* doc;
        std::uint32_t colour;
    };
    void FinishStart(const Starting& start);
    // Questions and boxes run the event loop, and the tick inside it: false
    // (with the reason said) when no test may start now.
    bool StillStartable();
    // The load is known to be at 0 A while no test runs.
    void LoadIsOff();
    // What tells the guardian the analyzer open now from another.
    std::int32_t GuardedSerial() const;
    // The analyzer did not confirm a 0 A: it is told again each second.
    void ZeroUnconfirmed();
    // The machine goes to sleep all the same (true), or is back (false): a
    // running test stops, and sleep waits until its 0 A is confirmed.
    void OnSleep(bool goingToSleep);

    UsbLibrary& m_usb;
    Clock& m_clock;
    Prompter& m_prompter;
    SettingsStore& m_settings;
    FrameHooks* m_pFrame = nullptr;
    Sampler* m_pSampler = nullptr;
    Guardian* m_pGuardian = nullptr;
    PowerInhibitor* m_pInhibitor = nullptr;
    std::ostream* m_pDiagnostics = nullptr;
    TestEndNotifier* m_pNotifier = nullptr;
    bool m_bReconnecting = false;
    bool m_bConnecting = false;
    bool m_bStarting = false;
    bool m_bZeroInFlight = false;  // ConfirmLoadOff's 0 A on its way
    bool m_bPolling = false;       // the sampler's poll on its way
    std::uint64_t m_nLink = 0;
    bool m_bZeroUnconfirmed = false;  // a 0 A not yet confirmed by the analyzer
    bool m_bReconnectedNews = false;  // a reconnection to tell of once its 0 A is confirmed
    std::int64_t m_nNextConnectMs = 0;
    std::int64_t m_nLowCurrentSinceMs = -1;
    bool m_bExiting = false;
    bool m_bSleepWarned = false;
    bool m_bSleepHeld = false;       // the inhibitor taken for a test, until its load is off
    bool m_bStoppedForSleep = false; // said on resume
    StopReason m_lastStop = StopReason::None;
    ResistanceMeter m_meter{*this};
    // The open-circuit reading before a test's current came on, and the
    // step that follows it.
    double m_dOpenCircuitVolts = 0;
    double m_dOpenCircuitAmps = 0;
    SettledReading m_startStep;
    // Written and read on the analyzer's thread only.
    std::ostringstream m_deviceNotes;
    // Declared last: it ends, its work done, before the rest goes.
    std::unique_ptr<DeviceWorker> m_pWorker;
};
