/*
 * Connects a process to the system guardian service over a Unix SOCK_SEQPACKET socket and sends it
 * a test's registration as text, with a descriptor for the state folder's note file attached when
 * that file opens. Registration::Text writes that text and Registration::Parse reads it back.
 * Register opens the connection on first use and keeps it for later tests. A failed connect or
 * send leaves the link unregistered, and the next Register tries again from scratch. Disarm sends
 * "disarm" and closes, so the end of the connection follows a message rather than a bare close.
 */
#include "platform/unattended/SystemGuardianLink.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/unattended/StateFolder.h"

// The serial is written in decimal and the identification bytes through DeviceIdentity. For
// example, "unix:/tmp/a" with serial 0 gives "guard\ndevice=unix:/tmp/a\nserial=0\nident=…\n".
std::string SystemGuardianLink::Registration::Text() const {
    return "guard\ndevice=" + deviceUri + "\nserial=" + std::to_string(deviceSerial) +
           "\nident=" + DeviceIdentity::FormatIdentificationBytes(ident) + "\n";
}

bool SystemGuardianLink::Registration::Parse(const std::string& text, Registration& registration, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    // A text whose first line is not exactly "guard" fails before the registration is reset, so
    // the caller's registration is left as it was.
    if (!std::getline(lines, line) || line != "guard") {
        error = "not a registration";
        return false;
    }
    registration = {};
    bool hasDevice = false;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        const std::string name = line.substr(0, equals);
        // A line without '=' takes the whole line as its name and an empty value. Unknown names
        // are skipped, and a repeated name keeps its last value.
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        char* end = nullptr;
        if (name == "device") {
            registration.deviceUri = value;
            hasDevice = true;
        } else if (name == "serial") {
            const long serial = std::strtol(value.c_str(), &end, 10);
            // Rejects an empty value, trailing characters ("12x"), negatives and anything above
            // 65535. For example, "70000" fails, and an overflowing value clamps to LONG_MAX and
            // fails too.
            if (value.empty() || *end != '\0' || serial < 0 || serial > 65535) {
                error = "serial=" + value + " is no serial";
                return false;
            }
            registration.deviceSerial = static_cast<std::int32_t>(serial);
        } else if (name == "ident") {
            if (!DeviceIdentity::ParseIdentificationBytes(value, registration.ident)) {
                error = "ident=" + value + " is not four hexadecimal bytes";
                return false;
            }
        }
    }
    // Serial and ident may be absent and keep their defaults; device= is required, though an empty
    // value still counts.
    if (!hasDevice) error = "no device=";
    return hasDevice;
}

SystemGuardianLink::~SystemGuardianLink() {
    if (m_nSocket >= 0) ::close(m_nSocket);
}

std::string SystemGuardianLink::NotePath() {
    const std::string folder = StateFolder::Path();
    // An empty state folder gives an empty path, and Register then sends no descriptor.
    return folder.empty() ? std::string() : folder + "/system-guardian-note";
}

void SystemGuardianLink::Register(const std::string& socketPath, const Registration& registration) {
    // An empty socket path means no service is configured, so nothing is sent and the link stays
    // unregistered.
    if (socketPath.empty()) return;
    if (m_nSocket < 0) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for the terminating NUL, which the zeroed address supplies. A
        // path that is too long returns silently.
        if (socketPath.size() >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
        // Not blocking: a service whose queue is full is as good as none.
        m_nSocket = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_nSocket < 0) return;
        // With a non-blocking socket, connect fails at once when nobody listens or the backlog is
        // full.
        if (connect(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_nSocket);
            m_nSocket = -1;
            return;
        }
    }
    const std::string text = registration.Text();
    iovec part{const_cast<char*>(text.data()), text.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    const std::string notePath = NotePath();
    // Opened for each registration. O_NOFOLLOW refuses a symbolic link as the file itself. If the
    // open fails, the text is still sent, just without a descriptor.
    const int note = notePath.empty() ? -1 : ::open(notePath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (note >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        // memcpy because CMSG_DATA need not be aligned for an int.
        std::memcpy(CMSG_DATA(rights), &note, sizeof note);
    }
    // Only a send of the whole text counts. MSG_NOSIGNAL turns a vanished service into an error
    // instead of SIGPIPE.
    const bool sent = sendmsg(m_nSocket, &message, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(text.size());
    // Closing the local copy is fine once sent, because the descriptor in flight stays open for
    // the receiver.
    if (note >= 0) ::close(note);
    // After a failed send, Registered() reports false and the next Register reconnects.
    if (!sent) {
        ::close(m_nSocket);
        m_nSocket = -1;
    }
}

void SystemGuardianLink::Disarm() {
    if (m_nSocket < 0) return;
    // The service's answers are read first: a connection closed with them
    // unread would reach the service as reset, not as closed.
    char answer[256];
    while (::recv(m_nSocket, answer, sizeof answer, MSG_DONTWAIT) > 0) {}
    ::send(m_nSocket, "disarm", 6, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(m_nSocket);
    // Reset so that a later Register opens a new connection.
    m_nSocket = -1;
}
