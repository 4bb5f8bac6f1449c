#include "data/Archive.h"

#include "data/BinaryFile.h"
#include "data/TextDecoding.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Moves past n transferred bytes of a scatter or gather list.
void Advance(std::vector<iovec>& io, std::size_t& next, std::size_t n) {
    while (n > 0 && next < io.size()) {
        const std::size_t step = std::min(n, io[next].iov_len);
        io[next].iov_base = static_cast<char*>(io[next].iov_base) + step;
        io[next].iov_len -= step;
        n -= step;
        if (io[next].iov_len == 0) ++next;
    }
}

// The bytes before the first CR or LF, or all of them.
std::size_t LineLength(const char* from, std::size_t n) {
    const void* lf = std::memchr(from, '\n', n);
    const std::size_t before = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : n;
    const void* cr = std::memchr(from, '\r', before);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : before;
}

}  // namespace

Archive Archive::FromFile(int fd, std::size_t size) {
    Archive ar;
    ar.m_bLoading = true;
    ar.m_nFile = fd;
    ar.m_nTotal = size;
    ar.m_buffer.resize(kBufferSize);
    return ar;
}

Archive Archive::ToFile(int fd) {
    Archive ar;
    ar.m_nFile = fd;
    ar.m_output.reserve(kBufferSize);
    return ar;
}

void Archive::WriteLine(std::string_view text) {
    std::string line(TextDecoding::CutAtCharacter(text, kMaxLine));
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    line.push_back('\n');
    Put(line.data(), line.size());
}

void Archive::WriteRaw(std::span<const std::span<const char>> pieces) {
    std::size_t total = 0;
    for (const auto& piece : pieces) total += piece.size();
    if (m_nFile < 0 || total < kBufferSize / 4) {
        for (const auto& piece : pieces) Put(piece.data(), piece.size());
        return;
    }
    // Large runs go straight from where they lie to the file.
    Drain();
    std::vector<iovec> io;
    for (const auto& piece : pieces) io.push_back({const_cast<char*>(piece.data()), piece.size()});
    std::size_t next = 0;
    while (next < io.size() && m_nWriteError == 0) {
        const int count = static_cast<int>(std::min<std::size_t>(io.size() - next, IOV_MAX));
        const ssize_t written = ::writev(m_nFile, &io[next], count);
        if (written < 0) {
            if (errno != EINTR) m_nWriteError = errno;
            continue;
        }
        Advance(io, next, static_cast<std::size_t>(written));
    }
}

void Archive::Drain() {
    if (m_nWriteError == 0) BinaryFile::WriteAll(m_nFile, m_output.data(), m_output.size(), m_nWriteError);
    m_output.clear();
}

bool Archive::Flush(int& error) {
    if (m_nFile >= 0) Drain();
    error = m_nWriteError;
    return m_nWriteError == 0;
}

bool Archive::Refill() {
    if (m_nFile < 0 || Remaining() == 0) return false;
    const ssize_t n = ::read(m_nFile, m_buffer.data(), std::min(m_buffer.size(), Remaining()));
    if (n <= 0) return false;
    m_input = std::string_view(m_buffer.data(), static_cast<std::size_t>(n));
    m_nPosition = 0;
    m_nEnd = static_cast<std::size_t>(n);
    return true;
}

void Archive::ReadRaw(std::span<const std::span<char>> pieces) {
    std::size_t total = 0;
    for (const auto& piece : pieces) total += piece.size();
    if (total > Remaining()) throw ArchiveException(ArchiveException::EndOfFile);
    std::vector<iovec> io;
    for (const auto& piece : pieces) {
        // What is buffered first, then the rest straight from the file into place.
        const std::size_t buffered = std::min(piece.size(), m_nEnd - m_nPosition);
        // Nothing buffered yet means no buffer either: memcpy takes no null pointer.
        if (buffered > 0) std::memcpy(piece.data(), m_input.data() + m_nPosition, buffered);
        m_nPosition += buffered;
        m_nConsumed += buffered;
        if (buffered < piece.size()) io.push_back({piece.data() + buffered, piece.size() - buffered});
    }
    std::size_t next = 0;
    while (next < io.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(io.size() - next, IOV_MAX));
        const ssize_t got = m_nFile >= 0 ? ::readv(m_nFile, &io[next], count) : 0;
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw ArchiveException(ArchiveException::EndOfFile);
        m_nConsumed += static_cast<std::size_t>(got);
        Advance(io, next, static_cast<std::size_t>(got));
    }
}

std::string Archive::ReadLine() {
    // Most lines lie whole in the buffer, their end with them: made in one
    // piece. A CR takes the byte after it along, as below.
    if (m_nPosition < m_nEnd) {
        const char* from = m_input.data() + m_nPosition;
        const std::size_t buffered = m_nEnd - m_nPosition;
        const std::size_t n = LineLength(from, buffered);
        const std::size_t end = n < buffered ? (from[n] == '\r' ? n + 2 : n + 1) : SIZE_MAX;
        if (end <= buffered && n <= kMaxLine) {
            m_nPosition += end;
            m_nConsumed += end;
            return std::string(from, n);
        }
    }
    std::string line;
    for (;;) {
        if (m_nPosition == m_nEnd && !Refill()) break;
        // What is buffered of the line, in one piece.
        const char* from = m_input.data() + m_nPosition;
        const std::size_t buffered = m_nEnd - m_nPosition;
        const std::size_t n = LineLength(from, buffered);
        if (line.size() + n > kMaxLine) throw ArchiveException(ArchiveException::BadSchema);
        line.append(from, n);
        m_nPosition += n;
        m_nConsumed += n;
        if (n == buffered) continue;
        ++m_nPosition;
        ++m_nConsumed;
        if (from[n] == '\r') {
            // The LF of a CR LF pair, or whatever byte follows the CR.
            if (m_nPosition < m_nEnd || Refill()) {
                ++m_nPosition;
                ++m_nConsumed;
            }
        }
        break;
    }
    return line;
}
