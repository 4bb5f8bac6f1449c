#include "data/recording/RecordingReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/Crc32.h"

namespace {

class Cursor {
public:
    explicit Cursor(const std::string& bytes) : m_bytes(bytes) {}
    bool Take(void* out, std::size_t n) {
        if (m_bytes.size() - m_nAt < n) return false;
        std::memcpy(out, m_bytes.data() + m_nAt, n);
        m_nAt += n;
        return true;
    }
    bool Skip(std::size_t n) {
        if (m_bytes.size() - m_nAt < n) return false;
        m_nAt += n;
        return true;
    }
    std::size_t At() const { return m_nAt; }
    const char* Data(std::size_t at) const { return m_bytes.data() + at; }

private:
    const std::string& m_bytes;
    std::size_t m_nAt = 0;
};

bool ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
    std::size_t size = 0;
    int code = 0;
    const UniqueFd fd = BinaryFile::OpenForReading(path, size, code);
    if (!fd.IsOpen()) {
        error = std::strerror(code);
        return false;
    }
    bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        // A failed read is no end of the file: what follows must not be
        // taken for lost.
        if (n < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// The CRC that follows [from, to) in the bytes.
bool Checked(Cursor& in, std::size_t from) {
    std::uint32_t crc = 0;
    const std::size_t to = in.At();
    return in.Take(&crc, 4) && crc == Crc32(in.Data(from), to - from);
}

// Whether the record at `start` runs past the end of the bytes, as the
// last one does when its writer was stopped in the middle.
bool Torn(const std::string& bytes, std::size_t start) {
    std::size_t length = 1 + 4;
    switch (bytes[start]) {
        case RecordingReader::kSample: length += 4 + 8; break;
        case RecordingReader::kTestedAh: length += 8; break;
        case RecordingReader::kNote: {
            std::uint16_t size = 0;
            if (bytes.size() - start < 3) return true;
            std::memcpy(&size, bytes.data() + start + 1, 2);
            length += 2 + size;
            break;
        }
        default: return false;
    }
    return bytes.size() - start < length;
}

}  // namespace

std::unique_ptr<RecordingReader::Recording> RecordingReader::Read(const std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadWhole(path, bytes, error)) return nullptr;
    Cursor in(bytes);
    char magic[sizeof kMagic];
    std::uint32_t length = 0;
    if (!in.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !in.Take(&length, 4) ||
        bytes.size() - in.At() < length) {
        error = "not a recording";
        return nullptr;
    }
    const std::size_t header = in.At();
    const std::string_view record(in.Data(header), length);
    if (!in.Skip(length) || !Checked(in, header)) {
        error = "a damaged recording";
        return nullptr;
    }
    auto result = std::make_unique<Recording>();
    result->path = path;
    result->id = std::filesystem::path(path).stem().string();
    result->run = std::make_unique<TestRun>();
    try {
        Archive ar(record);
        result->run->Serialize(ar);
    } catch (const ArchiveException&) {
        error = "a damaged recording";
        return nullptr;
    }
    for (;;) {
        const std::size_t start = in.At();
        result->wholeBytes = start;
        char tag = 0;
        if (!in.Take(&tag, 1)) break;
        if (tag == kSample) {
            std::int32_t seconds = 0;
            double volts = 0;
            if (!in.Take(&seconds, 4) || !in.Take(&volts, 8) || !Checked(in, start)) break;
            result->run->samples.Insert(seconds, volts);
        } else if (tag == kTestedAh) {
            double testedAh = 0;
            if (!in.Take(&testedAh, 8) || !Checked(in, start)) break;
            result->run->testedAh = testedAh;
        } else if (tag == kNote) {
            std::uint16_t size = 0;
            if (!in.Take(&size, 2)) break;
            std::string text(size, '\0');
            if (!in.Take(text.data(), size) || !Checked(in, start)) break;
            result->notes.push_back(std::move(text));
        } else {
            break;
        }
    }
    // Stopped short of the end by something other than a record cut short?
    result->damaged = result->wholeBytes < bytes.size() && !Torn(bytes, result->wholeBytes);
    result->alive = IsAlive(path);
    return result;
}

std::vector<std::unique_ptr<RecordingReader::Recording>> RecordingReader::List(const std::string& folder) {
    std::vector<std::unique_ptr<Recording>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != kExtension || !entry.is_regular_file(ec)) continue;
        std::string error;
        if (auto recording = Read(entry.path().string(), error)) found.push_back(std::move(recording));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->run->startTime != b->run->startTime ? a->run->startTime < b->run->startTime : a->id < b->id;
    });
    return found;
}

bool RecordingReader::IsAlive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}
