#include "data/Archive.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "data/FileHandle.h"
#include "data/TextDecoding.h"

namespace {

// The bytes before the first CR or LF, or all of them.
std::size_t LineLength(const char* from, std::size_t n) {
    const void* lf = std::memchr(from, '\n', n);
    const std::size_t before = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : n;
    const void* cr = std::memchr(from, '\r', before);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : before;
}

}  // namespace

Archive Archive::FromFile(FileHandle& file, std::size_t size) {
    Archive ar;
    ar.m_bLoading = true;
    ar.m_pFile = &file;
    ar.m_nTotal = size;
    ar.m_buffer.resize(kBufferSize);
    return ar;
}

Archive Archive::ToFile(FileHandle& file) {
    Archive ar;
    ar.m_pFile = &file;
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
    if (!m_pFile || total < kBufferSize / 4) {
        for (const auto& piece : pieces) Put(piece.data(), piece.size());
        return;
    }
    // Large runs go straight from where they lie to the file.
    Drain();
    if (m_nWriteError == 0) m_pFile->WriteAll(pieces, m_nWriteError);
}

void Archive::Drain() {
    if (m_nWriteError == 0) m_pFile->WriteAll(m_output.data(), m_output.size(), m_nWriteError);
    m_output.clear();
}

bool Archive::Flush(int& error) {
    if (m_pFile) Drain();
    error = m_nWriteError;
    return m_nWriteError == 0;
}

bool Archive::Refill() {
    if (!m_pFile || Remaining() == 0) return false;
    std::size_t n = 0;
    int error = 0;
    if (!m_pFile->Read(m_buffer.data(), std::min(m_buffer.size(), Remaining()), n, error) || n == 0) return false;
    m_input = std::string_view(m_buffer.data(), static_cast<std::size_t>(n));
    m_nPosition = 0;
    m_nEnd = static_cast<std::size_t>(n);
    return true;
}

void Archive::ReadRaw(std::span<const std::span<char>> pieces) {
    std::size_t total = 0;
    for (const auto& piece : pieces) total += piece.size();
    if (total > Remaining()) throw ArchiveException(ArchiveException::EndOfFile);
    std::vector<std::span<char>> rest;
    for (const auto& piece : pieces) {
        // What is buffered first, then the rest straight from the file into place.
        const std::size_t buffered = std::min(piece.size(), m_nEnd - m_nPosition);
        // Nothing buffered yet means no buffer either: memcpy takes no null pointer.
        if (buffered > 0) std::memcpy(piece.data(), m_input.data() + m_nPosition, buffered);
        m_nPosition += buffered;
        m_nConsumed += buffered;
        if (buffered < piece.size()) rest.push_back(piece.subspan(buffered));
    }
    if (rest.empty()) return;
    std::size_t got = 0;
    int error = 0;
    const bool whole = m_pFile && m_pFile->ReadAll(rest, got, error);
    m_nConsumed += got;
    if (!whole) throw ArchiveException(ArchiveException::EndOfFile);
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
