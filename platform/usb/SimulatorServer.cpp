/*
 * Serves a SimulatedAnalyzer to one client at a time over a Unix SOCK_SEQPACKET socket. Listen
 * prepares the socket. Run accepts clients until stopped, until the analyzer is unplugged, or
 * until the listener is gone. Serve handles one connection: it sends the identity first, then
 * passes each non-empty message to the analyzer as a write and answers each empty message with a
 * read report. Whenever the listener closes, its socket file is removed.
 */
#include "platform/usb/SimulatorServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "device/DeviceProtocol.h"
#include "sim/SimulatedAnalyzer.h"

namespace {

// Every poll waits at most this long, so m_bStop and the analyzer's presence are checked about ten
// times a second.
constexpr int kStopCheckMs = 100;

// recv() gives 0 both for an empty message and for a closed peer; only the
// closed peer leaves the socket hung up.
bool PeerClosed(int fd) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    // A zero timeout only samples the state; POLLRDHUP catches a peer that shut down its writing
    // side.
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

}  // namespace

SimulatorServer::SimulatorServer(SimulatedAnalyzer& analyzer, std::string path)
    : m_analyzer(analyzer), m_path(std::move(path)) {}

SimulatorServer::~SimulatorServer() { CloseListener(); }

bool SimulatorServer::Listen(std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_path.empty() || m_path.size() >= sizeof address.sun_path) {
        // For example, with a 108-byte sun_path, a path may have 1 to 107 characters.
        error = "socket path must have 1 to " + std::to_string(sizeof address.sun_path - 1) + " characters";
        return false;
    }
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    // A socket left by an earlier run goes; any other file stays.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the path counts as not a socket and is
    // refused.
    if (lstat(m_path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = m_path + ": exists and is not a socket";
            return false;
        }
        // Otherwise bind would fail because the address is in use.
        unlink(m_path.c_str());
    }
    m_nListener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (m_nListener < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (bind(m_nListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_nListener, 4) != 0) {
        error = m_path + ": " + std::strerror(errno);
        CloseListener();
        return false;
    }
    return true;
}

void SimulatorServer::CloseListener() {
    // Safe to call repeatedly; only the first call closes and unlinks.
    if (m_nListener < 0) return;
    close(m_nListener);
    m_nListener = -1;
    unlink(m_path.c_str());
}

void SimulatorServer::Run() {
    while (!m_bStop && m_analyzer.Present() && m_nListener >= 0) {
        pollfd p{m_nListener, POLLIN, 0};
        // A timeout or poll error just loops back to check the stop conditions.
        if (poll(&p, 1, kStopCheckMs) <= 0) continue;
        const int client = accept4(m_nListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Serve blocks until its client is done, so queued clients wait for it.
        Serve(client);
        close(client);
    }
    CloseListener();
}

void SimulatorServer::Serve(int client) {
    m_analyzer.Attach();
    std::string identity = m_analyzer.Product();
    // Product and second identification go in one message separated by a NUL. For example, "A" and
    // "B" give the 3 bytes "A\0B".
    identity.push_back('\0');
    identity += m_analyzer.SecondId();
    if (send(client, identity.data(), identity.size(), MSG_NOSIGNAL) < 0) return;

    std::vector<std::uint8_t> message(4096);
    std::uint8_t report[DeviceProtocol::kReportSize];
    while (!m_bStop) {
        pollfd p{client, POLLIN, 0};
        const int ready = poll(&p, 1, kStopCheckMs);
        // An interrupted poll retries; any other poll error ends the connection.
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        const ssize_t n = recv(client, message.data(), message.size(), 0);
        if (n < 0) return;
        // Each non-empty message is a write to the analyzer and gets no reply.
        if (n > 0) {
            m_analyzer.Write(message.data(), static_cast<std::size_t>(n));
            continue;
        }
        // An empty recv is either a closed peer or an empty request message; only the hang-up
        // tells them apart.
        if (PeerClosed(client)) return;
        std::size_t size = 0;
        switch (m_analyzer.Read(report, size)) {
            // An unplugged analyzer ends the connection, and no answer sends nothing; any other
            // outcome sends size bytes of the report.
            case SimulatedAnalyzer::ReadOutcome::Unplugged: return;
            case SimulatedAnalyzer::ReadOutcome::NoAnswer: continue;
            default: break;
        }
        // A late answer: the time goes by as the analyzer keeps its host
        // waiting, not as the answer is built.
        if (const int late = m_analyzer.Faults().lateMs; late > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(late));
        if (send(client, report, size, MSG_NOSIGNAL) < 0) return;
    }
}
