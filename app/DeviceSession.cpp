/*
 * Sets up and drives a windowless session with an analyzer or its simulator. CheckDeviceArguments
 * is meant for before Open, which builds the clock, backend, prompter, settings, Qt core
 * application, safety watch, app, document, frame, sampler and device monitor in that order, each
 * using the ones before it. Connect and Tick then drive the app on the session's clock, with
 * device changes polled on every tenth tick. Signal handlers set two shared atomics that
 * StopRequested and StopSignal read, so the caller's loops can end in order.
 */
#include "app/DeviceSession.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/CliFrame.h"
#include "app/ConsolePrompter.h"
#include "app/NoFileDialogs.h"
#include "control/CDravikApp.h"
#include "control/Sampler.h"
#include "data/CDravikDoc.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/time/SteadyClock.h"
#include "platform/time/TickPacer.h"
#include "platform/time/TimeLapse.h"
#include "platform/time/VirtualClock.h"
#include "platform/unattended/ExitSignals.h"
#include "platform/unattended/GuardianNote.h"
#include "platform/unattended/UnattendedSafety.h"
#include "platform/usb/DeviceChangeMonitor.h"
#include "platform/usb/UsbBackend.h"

namespace {

// Atomics, because the handler may run between any two steps of a loop that reads them.
std::atomic<bool> g_stopRequested{false};
std::atomic<int> g_stopSignal{0};  // the first that asked

void OnSignal(int signal) {
    int none = 0;
    // The exchange succeeds only while the value is 0, so the first signal is kept and later ones
    // do not overwrite it.
    g_stopSignal.compare_exchange_strong(none, signal);
    g_stopRequested = true;
}

}  // namespace

bool DeviceSession::CheckDeviceArguments(const ArgumentParser& args, std::string& error) {
    if (!args.Positional().empty()) {
        error = "unexpected argument " + args.Positional().front();
        return false;
    }
    // Exactly one of the two: both or neither is an error.
    if (args.Has("--simulate") == args.Has("--device")) {
        error = "give either --simulate or --device URI";
        return false;
    }
    // Without --device, the URI "sim" is what gets checked.
    return UsbBackend::Check(args.Value("--device", "sim"), error);
}

DeviceSession::DeviceSession(Options options, char** argv) : m_options(std::move(options)), m_argv(argv) {}

DeviceSession::~DeviceSession() = default;

bool DeviceSession::Open(std::string& error) {
    m_pSteady = std::make_unique<SteadyClock>();
    // The virtual clock starts at the steady clock's current readings, then moves only when Tick
    // advances it.
    m_pVirtual = std::make_unique<VirtualClock>(m_pSteady->ElapsedMs(), m_pSteady->WallSeconds());
    if (m_options.speed != 1.0) m_pTimeLapse = std::make_unique<TimeLapse>(*m_pSteady, m_options.speed);
    // Virtual time wins, then a time lapse (any speed other than 1.0), then the real steady clock:
    // speed 2 without virtual time runs on the lapse's clock.
    m_pClock = m_options.virtualTime ? static_cast<Clock*>(m_pVirtual.get())
               : m_pTimeLapse        ? &m_pTimeLapse->ProgramClock()
                                     : static_cast<Clock*>(m_pSteady.get());
    // On failure, Create's message is left in `error` and nothing after this is built.
    m_pBackend = UsbBackend::Create(m_options.device, *m_pClock, m_options.simulator, error);
    if (!m_pBackend) return false;

    m_pPrompter = std::make_unique<ConsolePrompter>(m_options.program, m_options.answerYes);
    m_pDialogs = std::make_unique<NoFileDialogs>();
    m_pStore = std::make_unique<QtSettingsStore>();  // the user's preferences; nothing is written back
    // The system bus needs an application object.
    m_pQt = std::make_unique<QCoreApplication>(m_nQtArgc, m_argv);
    if (const std::string note = GuardianNote::Take(); !note.empty())
        std::cerr << m_options.program << ": " << note << "\n";
    m_pSafety = std::make_unique<UnattendedSafety>();
    m_pApp = std::make_unique<CDravikApp>(m_pBackend->Library(), *m_pClock, *m_pPrompter, *m_pStore);
    // Nothing on the analyzer's side holds the tick either.
    if (m_pBackend->TransfersWait()) m_pApp->RunDeviceOnThread();
    m_pApp->LoadPreferences();
    m_pSafety->Attach(*m_pApp, *m_pBackend, m_options.device);
    m_pDoc = std::make_unique<CDravikDoc>(*m_pApp, *m_pPrompter, *m_pDialogs, nullptr);
    m_pFrame = std::make_unique<CliFrame>(*m_pDoc, *m_pPrompter, m_options.settings);
    m_pSampler = std::make_unique<Sampler>(*m_pApp);
    // Frame and sampler go to the app only once both exist.
    m_pApp->SetFrame(m_pFrame.get());
    m_pApp->SetSampler(m_pSampler.get());
    m_pMonitor = std::make_unique<DeviceChangeMonitor>(*m_pBackend);
    return true;
}

// A closed terminal, a dropped connection, Ctrl+\, Ctrl+Z or a reader that
// went away end the command as Ctrl+C does. A stopped program would leave
// the load on unwatched.
void DeviceSession::CatchStopSignals() {
    ExitSignals::IgnoreTerminalStops();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Signals that ExitSignals::LeftIgnored reports keep their inherited handling; the rest get
    // OnSignal.
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP})
        if (!ExitSignals::LeftIgnored(s)) sigaction(s, &action, nullptr);
}

bool DeviceSession::StopRequested() { return g_stopRequested; }

int DeviceSession::StopSignal() { return g_stopSignal; }

bool DeviceSession::Connect() {
    // The attempts run on the analyzer's thread while the ticks go on.
    m_pApp->ConnectDevice();
    while (m_pApp->IsConnecting() && !StopRequested()) Tick();
    if (m_pApp->m_pDevice) return true;
    // When a signal ended the wait, the status is not printed.
    if (!StopRequested()) std::cerr << m_options.program << ": " << m_pApp->m_strStatus << std::endl;
    return false;
}

void DeviceSession::Tick() {
    if (m_options.virtualTime) {
        m_pVirtual->Advance(Sampler::kTickMs);
    } else if (m_pTimeLapse) {
        m_pTimeLapse->WaitForNextTick();
        m_pTimeLapse->Advance();
    } else {
        // The pacer is made on the first real-time tick and kept, so ticks are paced from that
        // point.
        if (!m_pPacer) m_pPacer = std::make_unique<TickPacer>(*m_pClock, Sampler::kTickMs);
        m_pPacer->WaitForNext();
    }
    // The login manager's news (sleep on its way) comes as events.
    QCoreApplication::processEvents();
    m_pSampler->OnTimer();
    // Device changes are polled only on every tenth tick.
    if (m_pSampler->TickCount() % 10 == 0) {
        const DeviceChange change = m_pMonitor->Poll();
        if (change != DeviceChange::None) m_pApp->OnDeviceChange(change, m_pMonitor->IsUsbDevicePresent());
    }
}
