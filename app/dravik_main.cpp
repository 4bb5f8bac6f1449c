// dravik: the windowed program.
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <csignal>
#include <clocale>
#include <iostream>
#include <memory>
#include <optional>

#include "app/DravikCommandLine.h"
#include "app/StandardOutput.h"
#include "app/WindowIdentity.h"
#include "control/AppMessages.h"
#include "control/CDravikApp.h"
#include "data/AppStrings.h"
#include "data/CDravikDoc.h"
#include "data/RecentFileList.h"
#include "data/recording/RecordingRecovery.h"
#include "mainwnd/CMainFrame.h"
#include "mainwnd/ChartViewWidget.h"
#include "mainwnd/FirstPaint.h"
#include "mainwnd/QtModalDialogs.h"
#include "platform/qt/ChartPrinter.h"
#include "platform/qt/DeferredPrompter.h"
#include "platform/qt/DesktopNotifier.h"
#include "platform/qt/DocumentsFolder.h"
#include "platform/qt/ManualFolder.h"
#include "platform/qt/QtFileDialogs.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtWorkProgress.h"
#include "platform/time/SteadyClock.h"
#include "platform/time/TimeLapse.h"
#include "platform/unattended/ExitSignals.h"
#include "platform/unattended/GuardianNote.h"
#include "platform/unattended/InstanceLock.h"
#include "platform/unattended/UnattendedSafety.h"
#include "platform/usb/DeviceChangeMonitor.h"
#include "platform/usb/UsbBackend.h"

namespace {

int Run(char* program, const DravikCommandLine& commandLine) {
    // The toolkit sees the program's name only: the command line is parsed
    // already, and a file named like one of its options stays a file.
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);
    // Dates in the user's language; numbers in files and boxes with a period.
    std::setlocale(LC_NUMERIC, "C");
    WindowIdentity::Apply();
    std::string error;

    // One instance per user: a second one says so and ends, touching nothing.
    std::optional<InstanceLock> lock;
    if (commandLine.NeedsInstanceLock()) lock.emplace(InstanceLock::kName);
    if (lock && !lock->Acquired()) {
        QMessageBox box(QMessageBox::NoIcon, AppStrings::kAppTitle, AppMessages::kSingleInstance, QMessageBox::Ok);
        QtPrompter::FitTitle(box);
        box.exec();
        return 0;
    }

    SteadyClock hostClock;
    // A time-lapse demonstration runs the program's clock, and with it the
    // simulated battery's, N times as fast.
    std::unique_ptr<TimeLapse> timeLapse;
    if (commandLine.timeLapse != 1.0) timeLapse = std::make_unique<TimeLapse>(hostClock, commandLine.timeLapse);
    Clock& clock = timeLapse ? timeLapse->ProgramClock() : static_cast<Clock&>(hostClock);
    auto backend = UsbBackend::Create(commandLine.deviceUri, clock, commandLine.simulator, error);
    if (!backend) {
        std::cerr << "dravik: " << error << "\n";
        return 2;
    }
    QtSettingsStore settings;
    QtPrompter boxes;
    DeferredPrompter prompter(boxes);
    QtFileDialogs files;
    QtModalDialogs dialogs(prompter, files);
    RecentFileList recent;
    recent.Load(settings);

    UnattendedSafety safety;
    DesktopNotifier notifier;
    CDravikApp app(backend->Library(), clock, prompter, settings);
    // The window never waits on the analyzer.
    if (backend->TransfersWait()) app.RunDeviceOnThread();
    app.SetTestEndNotifier(&notifier);
    app.LoadPreferences();
    safety.Attach(app, *backend, commandLine.deviceUri);
    CDravikDoc doc(app, prompter, files, &recent);
    app.m_strDocumentsFolder = DocumentsFolder::Find();
    if (app.m_strDefaultFolder.empty()) app.m_strDefaultFolder = app.m_strDocumentsFolder;
    DocumentsFolder::Create(app.m_strDefaultFolder);

    DeviceChangeMonitor monitor(*backend);
    const std::string helpFolder = ManualFolder::Find(QApplication::applicationDirPath().toLocal8Bit().toStdString());
    // Caught from here on, and acted on as soon as the window runs.
    ExitSignals endRequests({SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP});
    CMainFrame frame({app, doc, prompter, files, dialogs, recent, &monitor, helpFolder, &prompter, timeLapse.get()});
    if (!frame.Create()) return 1;
    // Long opens and prints show how far they have come, on the user's time.
    QtWorkProgress progress(&frame, hostClock);
    frame.SetProgress(&progress);
    doc.SetProgress(&progress);
    QObject::connect(&endRequests, &ExitSignals::Received, &frame, [&frame] { frame.EndForSignal(); });
    // Every loop ends, a dialog's own included; the exit reset follows as the
    // application object goes.
    bool ended = false;
    QObject::connect(&frame, &CMainFrame::Ended, [&ended] {
        ended = true;
        QCoreApplication::exit(0);
    });

    const std::string& file = !commandLine.fileToPrint.empty() ? commandLine.fileToPrint : commandLine.fileToOpen;
    const auto opened = file.empty() ? DocumentBase::OpenOutcome::Cancelled : doc.OpenDocumentFile(file);
    // A file whose reading the user cancelled leaves the window with a new
    // document; nothing is printed.
    if (opened == DocumentBase::OpenOutcome::Failed) return 1;
    if (opened == DocumentBase::OpenOutcome::Cancelled) {
        if (!commandLine.fileToPrint.empty()) return 1;
        doc.OnFileNew();
    }

    if (!commandLine.fileToPrint.empty()) {
        // The shell's print verb: the default printer, no dialog, no window.
        QPrinter printer(ChartPrinter::kMode);
        const ChartPrinter::Result printed =
            ChartPrinter::Print(frame.ChartView().View(), printer, app.m_bMonochromePrinter, &progress);
        if (printed.printed > 0 && !printed.cancelled) return 0;
        if (printed.cancelled) return 1;
        prompter.Message("The test file could not be printed: no printer is available.", Prompter::Icon::Exclamation);
        return 1;
    }
    frame.show();
    if (const std::string note = GuardianNote::Take(); !note.empty()) frame.ShowStatus(note);
    // Tests an earlier run left behind when it ended unexpectedly.
    RecordingRecovery::OfferAll(app.m_strRecordingFolder, doc, prompter);
    // Told to end while a question was open: the main loop must not start.
    if (ended) return 0;
    // The window paints first; the connection attempts (with their waits
    // when no analyzer answers) follow.
    FirstPaint::Then(&frame.ChartView(), [&app] { app.ConnectDevice(); });
    return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
    StandardOutput::Install();
    // Before the toolkit starts, so that help, the version and a usage error
    // need no display.
    DravikCommandLine commandLine;
    if (!commandLine.Parse(argc, argv)) return StandardOutput::Finish("dravik", 2);
    if (commandLine.answered) return StandardOutput::Finish("dravik", 0);
    return StandardOutput::Finish("dravik", Run(argv[0], commandLine));
}

