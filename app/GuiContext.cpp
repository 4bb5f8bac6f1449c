#include "app/GuiContext.h"

#include <clocale>
#include <cstdio>

namespace {

// The programs report their own errors; Qt's notes (such as a missing runtime
// folder on a headless machine) would only clutter standard error.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

GuiContext::GuiContext(char* program) : m_argv{program, nullptr} {
    qInstallMessageHandler(QuietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<QGuiApplication>(m_nArgc, m_argv);
    // Qt takes the user's locale for everything; numbers in files keep a period.
    std::setlocale(LC_NUMERIC, "C");
}
