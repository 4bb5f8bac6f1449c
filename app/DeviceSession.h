#pragma once

#include <memory>
#include <string>

#include "control/TestSettings.h"
#include "sim/SimulatedAnalyzer.h"

class ArgumentParser;
class CDravikApp;
class CDravikDoc;
class CliFrame;
class Clock;
class ConsolePrompter;
class DeviceChangeMonitor;
class NoFileDialogs;
class QCoreApplication;
class QtSettingsStore;
class Sampler;
class SteadyClock;
class TickPacer;
class TimeLapse;
class UnattendedSafety;
class UsbBackend;
class VirtualClock;

// What a command that drives the analyzer runs in, as the window would: the
// clock (real, virtual or sped up), the transport and the analyzer's thread,
// the user's preferences, the guardian, the application with its sampler and
// a document, the end signals, and the 100 ms tick.
class DeviceSession {
public:
    struct Options {
        std::string program;  // "dravik-cli run", for messages
        std::string device;   // a device URI ("sim" for --simulate)
        bool virtualTime = false;
        double speed = 1.0;
        bool answerYes = false;
        SimulatedAnalyzer::Options simulator;
        TestSettings settings;  // what a test started here is given
    };

    // The arguments that every command driving the analyzer checks alike:
    // none but options, and either --simulate or --device with a URI that
    // names a transport; false with `error` (a usage error) otherwise.
    static bool CheckDeviceArguments(const ArgumentParser& args, std::string& error);

    DeviceSession(Options options, char** argv);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // The transport; false, with `error`, when the device URI names none (a
    // usage error).
    bool Open(std::string& error);
    // From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and SIGTSTP ask
    // the command to end (safely: current 0 first) instead of ending it.
    static void CatchStopSignals();
    static bool StopRequested();
    // The first signal that asked, 0 for none.
    static int StopSignal();
    // The connection's attempts, the ticks going on meanwhile; false, said
    // on standard error, when the analyzer did not answer (or a stop was
    // asked for).
    bool Connect();
    // Waits for the next tick (none on virtual time) and runs it.
    void Tick();

    CDravikApp& App() { return *m_pApp; }
    CDravikDoc& Doc() { return *m_pDoc; }
    ConsolePrompter& Prompter() { return *m_pPrompter; }

private:
    Options m_options;
    char** m_argv;
    int m_nQtArgc = 1;
    std::unique_ptr<SteadyClock> m_pSteady;
    std::unique_ptr<VirtualClock> m_pVirtual;
    std::unique_ptr<TimeLapse> m_pTimeLapse;
    Clock* m_pClock = nullptr;
    std::unique_ptr<UsbBackend> m_pBackend;
    std::unique_ptr<ConsolePrompter> m_pPrompter;
    std::unique_ptr<NoFileDialogs> m_pDialogs;
    std::unique_ptr<QtSettingsStore> m_pStore;
    std::unique_ptr<QCoreApplication> m_pQt;
    // Before the application, which may still disarm the guardian as it ends.
    std::unique_ptr<UnattendedSafety> m_pSafety;
    std::unique_ptr<CDravikApp> m_pApp;
    std::unique_ptr<CDravikDoc> m_pDoc;
    std::unique_ptr<CliFrame> m_pFrame;
    std::unique_ptr<Sampler> m_pSampler;
    std::unique_ptr<DeviceChangeMonitor> m_pMonitor;
    std::unique_ptr<TickPacer> m_pPacer;
};
