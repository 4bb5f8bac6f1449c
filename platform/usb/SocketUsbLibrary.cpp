/*
 * Client side of the socket transport, in which another process plays the analyzer over a Unix
 * SOCK_SEQPACKET socket. Enumeration connects, reads the peer's identity message and keeps that
 * connection pending. An open then takes over the pending connection or connects anew, so each
 * session uses one connection. A write sends one message. A read sends an empty message as its
 * request and waits for one message in answer. Failures that show the peer has gone set
 * m_bPeerClosed, which PeerClosed() reports to other threads.
 */
#include "platform/usb/SocketUsbLibrary.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kIdentityWaitMs = 1000;
constexpr std::size_t kMessageMax = 65536;

// A zero-timeout poll reports only what is already pending; POLLRDHUP catches a peer that shut
// down its end even when no data is waiting.
bool HungUp(int fd) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

// The socket's own timeout for the next receive or send (SO_RCVTIMEO,
// SO_SNDTIMEO) rather than a poll beside it: the transfers run on the
// analyzer's thread, and a wait there that is a syscall of its own keeps the
// window's event loop the only poller of the program.
void SetWait(int fd, int option, int timeoutMs) {
    // Milliseconds are split into seconds and microseconds: 1500 ms becomes {1, 500000}.
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, option, &wait, sizeof wait);
}

// Waits for one message; -1 on timeout or error (errno set), else its length.
ssize_t ReceiveMessage(int fd, std::vector<char>& message, int timeoutMs) {
    // 65536 bytes leaves room for any message this protocol sends; on a SOCK_SEQPACKET socket, the
    // part of a message that does not fit the buffer is discarded.
    message.resize(kMessageMax);
    // A timeout of 0 is "block forever" to the socket: none asks not to wait.
    const int flags = timeoutMs > 0 ? 0 : MSG_DONTWAIT;
    if (timeoutMs > 0) SetWait(fd, SO_RCVTIMEO, timeoutMs);
    ssize_t n;
    do {
        n = recv(fd, message.data(), message.size(), flags);
    } while (n < 0 && errno == EINTR);
    // Running out of time shows up as EAGAIN from SO_RCVTIMEO or MSG_DONTWAIT, and both are
    // reported as ETIMEDOUT.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) errno = ETIMEDOUT;
    message.resize(n >= 0 ? static_cast<std::size_t>(n) : 0);
    return n;
}

}  // namespace

SocketUsbLibrary::SocketUsbLibrary(std::string path) : m_path(std::move(path)) {}

SocketUsbLibrary::~SocketUsbLibrary() {
    DropPending();
    Drop();
}

int SocketUsbLibrary::Connect(std::string& product, std::string& secondId) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminator, and an empty path is rejected in the same
    // way.
    if (m_path.empty() || m_path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close() may change errno, so the connect error is saved and restored for the caller.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    std::vector<char> message;
    const ssize_t n = ReceiveMessage(fd, message, kIdentityWaitMs);
    if (n <= 0) {
        close(fd);
        // An empty identity message, or a peer that hung up at once, counts as no device; on a
        // receive error, errno from ReceiveMessage is kept.
        errno = n == 0 ? ENODEV : errno;
        return -1;
    }
    const auto zero = std::find(message.begin(), message.end(), '\0');
    product.assign(message.begin(), zero);
    // The identity is split at its first zero byte; when the message has no zero byte, the second
    // identification string is empty.
    secondId.assign(zero == message.end() ? zero : zero + 1, message.end());
    return fd;
}

int SocketUsbLibrary::CountDevices(std::uint32_t& count) {
    // Enumeration connects and takes the peer's identity; the connection
    // waits for the open.
    DropPending();
    // Each enumeration closes the connection the previous one left, so at most one pending
    // connection exists. The count is 0 or 1, and the call returns 0 either way.
    m_nPending = Connect(m_strProduct, m_strSecondId);
    m_bEnumerated = m_nPending >= 0;
    count = m_bEnumerated ? 1 : 0;
    return 0;
}

int SocketUsbLibrary::GetDeviceString(std::uint32_t index, char* buffer, int selector) {
    if (index != 0 || !m_bEnumerated) {
        errno = ENODEV;
        return 1;
    }
    // The strings come from the last successful enumeration; they are not fetched again from the
    // peer.
    const std::string& text = selector == kProductString ? m_strProduct : m_strSecondId;
    const std::size_t n = std::min<std::size_t>(text.size(), kDeviceStringSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 0;
}

int SocketUsbLibrary::OpenDevice(std::uint32_t index, Handle& handle) {
    if (index != 0) {
        errno = ENODEV;
        return 1;
    }
    // Any earlier session is closed first, so a handle from it no longer matches m_nSession.
    Drop();
    if (m_nPending >= 0) {
        m_nSession = std::exchange(m_nPending, -1);
    } else {
        std::string product, secondId;
        m_nSession = Connect(product, secondId);
    }
    if (m_nSession < 0) return 1;
    m_bPeerClosed = false;
    // The handle is the socket's descriptor number, which Usable compares against.
    handle = static_cast<Handle>(m_nSession);
    return 0;
}

int SocketUsbLibrary::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    m_dwReadTimeoutMs = readMs;
    m_dwWriteTimeoutMs = writeMs;
    return 0;
}

bool SocketUsbLibrary::Usable(Handle handle) {
    if (m_nSession < 0 || handle != static_cast<Handle>(m_nSession) || m_bPeerClosed) {
        errno = ENODEV;
        return false;
    }
    return true;
}

int SocketUsbLibrary::Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
                            std::uint32_t& written) {
    written = 0;
    if (!Usable(handle)) return 1;
    // The timeout is clamped to 2^30 ms so it fits in an int. A timeout of 0 becomes MSG_DONTWAIT,
    // and MSG_NOSIGNAL returns EPIPE instead of raising SIGPIPE on a closed peer.
    const int timeoutMs = static_cast<int>(std::min<std::uint32_t>(m_dwWriteTimeoutMs, 1u << 30));
    if (timeoutMs > 0) SetWait(m_nSession, SO_SNDTIMEO, timeoutMs);
    ssize_t n;
    do {
        n = send(m_nSession, data, size, MSG_NOSIGNAL | (timeoutMs > 0 ? 0 : MSG_DONTWAIT));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == EPIPE || errno == ECONNRESET) m_bPeerClosed = true;
        if (errno == EAGAIN || errno == EWOULDBLOCK) errno = ETIMEDOUT;
        return 1;
    }
    written = static_cast<std::uint32_t>(n);
    return 0;
}

int SocketUsbLibrary::HandleCall(Handle) { return 0; }

int SocketUsbLibrary::Read(Handle handle, std::uint8_t* data, std::uint32_t size,
                           std::uint32_t& read) {
    read = 0;
    if (!Usable(handle)) return 1;
    // The zero-length message is the read request the peer answers.
    if (send(m_nSession, "", 0, MSG_NOSIGNAL) < 0) {
        if (errno == EPIPE || errno == ECONNRESET) m_bPeerClosed = true;
        return 1;
    }
    std::vector<char> message;
    const ssize_t n =
        ReceiveMessage(m_nSession, message, static_cast<int>(std::min<std::uint32_t>(m_dwReadTimeoutMs, 1u << 30)));
    if (n < 0) return 1;
    // A zero-length receive is either an empty answer or a hang-up; only a hang-up marks the peer
    // closed. An empty answer succeeds with read set to 0.
    if (n == 0 && HungUp(m_nSession)) {
        m_bPeerClosed = true;
        errno = ENODEV;
        return 1;
    }
    std::memcpy(data, message.data(), std::min<std::size_t>(message.size(), size));
    read = static_cast<std::uint32_t>(n);
    return 0;
}

int SocketUsbLibrary::CloseDevice(Handle handle) {
    // Only the open session is closed; a connection still pending from enumeration stays until the
    // next enumeration or destruction.
    if (m_nSession >= 0 && handle == static_cast<Handle>(m_nSession)) Drop();
    return 0;
}

void SocketUsbLibrary::DropPending() {
    if (m_nPending >= 0) close(m_nPending);
    m_nPending = -1;
}

void SocketUsbLibrary::Drop() {
    if (m_nSession >= 0) close(m_nSession);
    m_nSession = -1;
    m_bPeerClosed = false;
}
