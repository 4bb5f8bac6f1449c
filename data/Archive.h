#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "data/ArchiveException.h"

class FileHandle;

// The binary archive of the test file: little-endian int32, uint32 and
// doubles and newline-ended text lines. A storing archive writes into memory
// or a file; a loading archive reads from memory or a file. Reading past the
// end throws EndOfFile; a line longer than the limit throws BadSchema.
class Archive {
public:
    static constexpr std::size_t kMaxLine = 1023;

    // Storing into memory (Bytes()).
    Archive() = default;
    // Loading from bytes that outlive the archive.
    explicit Archive(std::string_view bytes) : m_input(bytes), m_nEnd(bytes.size()), m_bLoading(true) {}
    // Loading from an open file of `size` bytes, read as needed.
    static Archive FromFile(FileHandle& file, std::size_t size);
    // Storing into an open file; Flush() at the end tells whether all of it
    // was written.
    static Archive ToFile(FileHandle& file);

    Archive(Archive&&) = default;
    Archive& operator=(Archive&&) = default;

    bool IsStoring() const { return !m_bLoading; }
    bool IsLoading() const { return m_bLoading; }
    const std::string& Bytes() const { return m_output; }

    void WriteInt32(std::int32_t v) { Put(&v, 4); }
    void WriteUInt32(std::uint32_t v) { Put(&v, 4); }
    void WriteDouble(double v) { Put(&v, 8); }
    // CR and LF would end the line early: each becomes a blank. Longer lines
    // are cut at the limit, where a character ends.
    void WriteLine(std::string_view text);
    // Bytes laid out exactly as they are stored, such as packed samples,
    // taken from several places in one go.
    void WriteRaw(std::span<const std::span<const char>> pieces);
    // Writes out what is buffered; false with `error` (errno) when the file
    // did not take everything written so far.
    bool Flush(int& error);

    std::int32_t ReadInt32() { return Get<std::int32_t>(); }
    std::uint32_t ReadUInt32() { return Get<std::uint32_t>(); }
    double ReadDouble() { return Get<double>(); }
    std::string ReadLine();
    // The next bytes, as they are stored, into several places in one go.
    void ReadRaw(std::span<const std::span<char>> pieces);

    // Bytes not read yet.
    std::size_t Remaining() const { return m_nTotal - m_nConsumed; }

private:
    static_assert(sizeof(double) == 8, "doubles are IEEE 754 binary64");
    static_assert(std::endian::native == std::endian::little, "values are stored as they lie in memory");
    static constexpr std::size_t kBufferSize = 1 << 16;

    void Put(const void* data, std::size_t n) {
        m_output.append(static_cast<const char*>(data), n);
        if (m_pFile && m_output.size() >= kBufferSize) Drain();
    }
    template <typename T>
    T Get() {
        T value;
        if (m_nEnd - m_nPosition >= sizeof(T)) {
            std::memcpy(&value, m_input.data() + m_nPosition, sizeof(T));
            m_nPosition += sizeof(T);
            m_nConsumed += sizeof(T);
        } else {
            const std::span<char> piece(reinterpret_cast<char*>(&value), sizeof(T));
            ReadRaw(std::span<const std::span<char>>(&piece, 1));
        }
        return value;
    }
    // Makes at least one more byte available; false at the end.
    bool Refill();
    void Drain();

    // Storing.
    std::string m_output;
    int m_nWriteError = 0;
    // Loading: m_input[m_nPosition, m_nEnd) is what is buffered.
    std::string_view m_input;
    std::vector<char> m_buffer;
    std::size_t m_nPosition = 0;
    std::size_t m_nEnd = 0;
    std::size_t m_nConsumed = 0;
    std::size_t m_nTotal = m_nEnd;
    FileHandle* m_pFile = nullptr;
    bool m_bLoading = false;
};
