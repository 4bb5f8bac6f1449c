#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "control/DevicePresence.h"
#include "control/TestState.h"
#include "control/WindowPlacement.h"
#include "data/DocumentHost.h"

class AnalyzerDevice;
class CDravikDoc;
class Clock;
class FrameHooks;
class Prompter;
class Sampler;
class SettingsStore;
class TestRun;
class UsbLibrary;

// The application: settings, the analyzer connection, starting and stopping
// tests, current control and the live readings the sampler keeps.
class CDravikApp : public DocumentHost {
public:
    CDravikApp(UsbLibrary& usb, Clock& clock, Prompter& prompter, SettingsStore& settings);
    ~CDravikApp() override;
    CDravikApp(const CDravikApp&) = delete;
    CDravikApp& operator=(const CDravikApp&) = delete;

    void SetFrame(FrameHooks* frame) { m_pFrame = frame; }
    void SetSampler(Sampler* sampler) { m_pSampler = sampler; }
    FrameHooks* Frame() const { return m_pFrame; }

    // Settings.
    void LoadPreferences();
    void SavePreferences();
    void LoadTestSettings();
    void SaveTestSettings();
    bool LoadWindowPlacement(const std::string& name, WindowPlacement& placement);
    void SaveWindowPlacement(const std::string& name, const WindowPlacement& placement);

    // Connection.
    void ConnectDevice();
    void DisconnectDevice(bool resetOutputs);
    void OnDeviceChange(DeviceChange change, bool usbDevicePresent);
    void SetConnectedLed(bool on);
    void SetFan(bool on);
    void SetRunningLed(bool on);
    // Current 0, fan and both LEDs off, analyzer closed: what the program
    // leaves the analyzer in at exit.
    void ResetAndCloseDevice();
    // The About box's device lines.
    std::string DeviceInformation();
    AnalyzerDevice* Device() const { return m_pDevice.get(); }

    // Tests.
    void StartTest();
    void StopTest() override;
    void SetTestState(TestState state);
    TestState GetTestState() const { return m_nTestState; }
    TestRun* GetRunningTest() const;
    void SetTestCurrent(double amps);
    void RegulateCurrent();
    std::uint32_t ElapsedSeconds();

    // DocumentHost.
    std::string GetDefaultFolder() const override { return m_strDefaultFolder; }
    void SetDefaultFolder(const std::string& folder) override { m_strDefaultFolder = folder; }
    bool IsTestRunning() const override { return m_nTestState == TestState::Running; }
    bool IsRunningDocument(const CDravikDoc* doc) const override;
    void SetTestName(const std::string& name) override;
    std::int64_t WallSeconds() override;

    Clock& GetClock() { return m_clock; }
    Prompter& GetPrompter() { return m_prompter; }
    SettingsStore& Settings() { return m_settings; }

    // Members, as the other parts of the program read and set them.
    std::unique_ptr<AnalyzerDevice> m_pDevice;
    std::string m_strStatus;
    std::string m_strDocumentsFolder;
    TestState m_nTestState = TestState::Stopped;
    CDravikDoc* m_pTestDoc = nullptr;
    std::int64_t m_tStart = 0;
    std::int64_t m_tStop = 0;
    int m_nStartDelay = 5;
    std::int64_t m_tFanOff = 0;
    int m_nFanRunOn = 180;
    std::uint32_t m_dwStartTick = 0;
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
    int m_nExtTempOffset = 0;
    int m_nLabCalCurrentOffset = 0;

    static constexpr int kUncalibratedProbe = 9999;

private:

    UsbLibrary& m_usb;
    Clock& m_clock;
    Prompter& m_prompter;
    SettingsStore& m_settings;
    FrameHooks* m_pFrame = nullptr;
    Sampler* m_pSampler = nullptr;
};
