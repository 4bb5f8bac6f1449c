/*
 * Replaces a stream's buffer so that writes cannot block for long. Text is buffered and sent on
 * each flush, or in line-aligned pieces once kPieceBytes have gathered. A piece that cannot go at
 * once stays pending and is waited on only until the deadline set by WaitAtMost; otherwise the
 * next piece is dropped and counted. The number of lost lines is announced before the next piece
 * that gets through. A regular file keeps the given descriptor, a socket is sent to with
 * MSG_DONTWAIT, and other descriptors are reopened non-blocking through /proc, or polled before
 * each write when that reopen fails.
 */
#include "app/NonBlockingOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::size_t Lines(const std::string& piece) {
    // A piece with no newline still counts as one line: "abc" counts 1 and "a\nb\n" counts 2.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n')));
}

}  // namespace

NonBlockingOutput::NonBlockingOutput(std::ostream& stream, int fd, std::string program)
    : m_stream(stream),
      m_pPrevious(stream.rdbuf()),
      m_bWasUnitBuffered((stream.flags() & std::ios::unitbuf) != 0),
      m_strProgram(std::move(program)),
      m_nFd(fd) {
    // Flushed first, so text the old buffer still holds goes out through it before this buffer
    // takes over.
    m_stream.flush();
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    if (known && S_ISSOCK(st.st_mode)) {
        m_bSocket = true;  // sent with MSG_DONTWAIT
    } else if (!known || !S_ISREG(st.st_mode)) {
        // A descriptor of our own for the same terminal or pipe, non-blocking
        // without changing the one the shell shares with us.
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        // If the open fails, writes go to the shared descriptor, and each one waits for poll to
        // report room.
        m_nOwnFd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_nOwnFd >= 0) m_nFd = m_nOwnFd;
        else m_bAskFirst = true;
    }
    m_stream.rdbuf(this);
    // With unitbuf set, the stream would flush after every output operation; without it, text
    // gathers until an explicit flush.
    m_stream.unsetf(std::ios::unitbuf);
}

NonBlockingOutput::~NonBlockingOutput() {
    // Sends what is buffered, within any deadline WaitAtMost has set, before the previous buffer
    // is restored.
    sync();
    m_stream.rdbuf(m_pPrevious);
    if (m_bWasUnitBuffered) m_stream.setf(std::ios::unitbuf);
    if (m_nOwnFd >= 0) ::close(m_nOwnFd);
}

// Sets an absolute deadline, so every later wait shares the time that remains rather than getting
// ms each.
void NonBlockingOutput::WaitAtMost(int ms) { m_nDeadlineMs = MonotonicMs() + ms; }

NonBlockingOutput::int_type NonBlockingOutput::overflow(int_type c) {
    // EOF is not a character: it is answered with a non-EOF value, so the stream does not take it
    // as a failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

std::streamsize NonBlockingOutput::xsputn(const char* s, std::streamsize n) {
    m_buffer.append(s, static_cast<std::size_t>(n));
    // Whole lines of a long run of output without a flush go in pieces.
    while (m_buffer.size() >= kPieceBytes) {
        // Cut after the last newline within the first kPieceBytes; with no newline there, exactly
        // kPieceBytes bytes go and a line is split.
        const std::size_t newline = m_buffer.rfind('\n', kPieceBytes - 1);
        Emit(newline == std::string::npos ? kPieceBytes : newline + 1);
    }
    // All n are reported as taken even when a piece is dropped, so the stream itself never fails.
    return n;
}

int NonBlockingOutput::sync() {
    if (!m_buffer.empty()) Emit(m_buffer.size());
    else if (!m_pending.empty()) SendPending();
    return 0;
}

void NonBlockingOutput::Emit(std::size_t length) {
    std::string piece = m_buffer.substr(0, length);
    m_buffer.erase(0, length);
    // An earlier piece that is still stuck means this piece is dropped unsent and counted by its
    // lines.
    if (!m_pending.empty() && !SendPending()) {
        m_nDropped += Lines(piece);
        return;
    }
    const std::size_t lines = Lines(piece);
    // The dropped count goes in front of the next piece, such as "prog: 3 lines dropped: standard
    // error was not being read".
    if (m_nDropped > 0)
        piece = m_strProgram + ": " + std::to_string(m_nDropped) + (m_nDropped == 1 ? " line" : " lines") +
                " dropped: standard error was not being read\n" + piece;
    const std::size_t size = piece.size();
    m_pending = std::move(piece);
    SendPending();
    // An unchanged size means not one byte was written. A piece that went out in part stays
    // pending and is finished by a later SendPending.
    if (m_pending.size() == size) {
        // Nothing of it went: the piece is dropped whole, and said later.
        m_pending.clear();
        m_nDropped += lines;
        return;
    }
    // Reset once the announcement has begun to go out.
    m_nDropped = 0;
}

bool NonBlockingOutput::SendPending() {
    while (!m_pending.empty()) {
        if (m_bAskFirst) {
            pollfd p{m_nFd, POLLOUT, 0};
            // Only without a non-blocking descriptor: there a write could block, so it goes only
            // after poll reports room, now or within the deadline.
            if (poll(&p, 1, 0) != 1 && !WaitWritable()) return false;
        }
        const ssize_t n = m_bSocket ? ::send(m_nFd, m_pending.data(), m_pending.size(), MSG_DONTWAIT)
                                    : ::write(m_nFd, m_pending.data(), m_pending.size());
        if (n > 0) {
            m_pending.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // When the descriptor is full, the loop waits within the deadline and tries again. A zero
        // return or any other error gives up, leaving the rest pending.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitWritable()) continue;
        return false;
    }
    return true;
}

bool NonBlockingOutput::WaitWritable() {
    // Without a deadline there is no waiting, and the caller takes the descriptor as not writable.
    if (m_nDeadlineMs < 0) return false;
    const long long left = m_nDeadlineMs - MonotonicMs();
    if (left <= 0) return false;
    pollfd p{m_nFd, POLLOUT, 0};
    return poll(&p, 1, static_cast<int>(left)) == 1;
}
