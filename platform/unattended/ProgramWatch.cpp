#include "platform/unattended/ProgramWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

// Stands still while the machine is suspended: a machine that slept must not
// make the guardian end a program that is well.
std::int64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

ProgramWatch::Outcome ProgramWatch::Watch() {
    if (m_nSilentUntilMs < 0) m_nSilentUntilMs = MonotonicMs() + m_nWatchdogMs;
    for (;;) {
        if (std::exchange(m_bAnalyzerChanged, false)) return Outcome::AnalyzerChanged;
        const std::int64_t left = m_nSilentUntilMs - MonotonicMs();
        if (left <= 0) return Outcome::Hung;
        pollfd link{m_nLink, POLLIN, 0};
        const int ready = ::poll(&link, 1, static_cast<int>(std::min<std::int64_t>(left, 60000)));
        if (ready < 0 && errno != EINTR) return Outcome::Gone;
        if (ready <= 0) continue;
        if (!ReadLines()) return m_bDisarmed ? Outcome::Disarmed : Outcome::Gone;
        if (m_bDisarmed) return Outcome::Disarmed;
        // Any word from the program is a sign of life.
        m_nSilentUntilMs = MonotonicMs() + m_nWatchdogMs;
    }
}

bool ProgramWatch::ReadLines() {
    char buffer[4096];
    ssize_t n;
    do n = ::read(m_nLink, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    m_pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1)) {
        const std::string line = m_pending.substr(0, end);
        if (line == "disarm") {
            m_bDisarmed = true;
            return true;
        }
        if (line.rfind("recording ", 0) == 0) {
            recording = line.substr(10);
            stoppedSeconds = 0;  // armed again for a new test
        } else if (line.rfind("stopped ", 0) == 0) {
            stoppedSeconds = std::atoll(line.c_str() + 8);
        } else if (line.rfind("analyzer ", 0) == 0) {
            const std::size_t space = line.find(' ', 9);
            if (space == std::string::npos) continue;
            deviceSerial = std::atoi(line.substr(9, space - 9).c_str());
            deviceUri = line.substr(space + 1);
            m_bAnalyzerChanged = true;
        }
    }
    return true;
}

bool ProgramWatch::EndProgram() {
    // The link's peer is the process that made the socket pair: the program.
    // While the link is open that process is alive, so the pid is its own.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(m_nLink, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 1 || peer.pid == getpid())
        return false;
    ::kill(peer.pid, SIGKILL);
    const std::int64_t until = MonotonicMs() + 5000;
    for (std::int64_t left; (left = until - MonotonicMs()) > 0;) {
        pollfd link{m_nLink, POLLIN, 0};
        if (::poll(&link, 1, static_cast<int>(left)) > 0 && !ReadLines()) return true;
    }
    return false;
}
