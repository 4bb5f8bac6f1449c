/*
 * Carries caught signals into the event loop: the handler writes each signal's number as one byte
 * into a socket pair, and a notifier on the other end drains the bytes and emits Received once per
 * byte.
 */
#include "platform/unattended/ExitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

// Global because a signal handler can reach no object.
int g_pipe[2] = {-1, -1};

// Only what is safe in a signal handler: one byte down the pipe.
void OnSignal(int signal) {
    // errno is kept for the code the signal interrupted; with both ends non-blocking, a full
    // buffer loses the byte instead of blocking the handler.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(std::initializer_list<int> caught, QObject* parent) : QObject(parent) {
    IgnoreTerminalStops();
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    m_pNotifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &ExitSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : caught) {
        if (LeftIgnored(s)) continue;
        sigaction(s, &action, nullptr);
        m_signals.push_back(s);
    }
}

bool ExitSignals::LeftIgnored(int signal) {
    if (signal != SIGHUP && signal != SIGINT && signal != SIGQUIT && signal != SIGTSTP) return false;
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void ExitSignals::IgnoreTerminalStops() {
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
}

ExitSignals::~ExitSignals() {
    // Handlers go back to the default before the pair is closed, so none writes into a closed
    // descriptor.
    for (const int s : m_signals) signal(s, SIG_DFL);
    delete m_pNotifier;
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void ExitSignals::Drain() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) emit Received(byte);
}
