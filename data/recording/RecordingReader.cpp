#include "data/recording/RecordingReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/Crc32.h"

namespace {

// A kind of record: its tag and what follows it before the CRC, a payload of
// fixed size or a text after a uint16 length.
struct Kind {
    char tag;
    std::size_t payload;
    bool sized;
};

constexpr Kind kVersion1[] = {{RecordingReader::kSample, 4 + 8, false},
                              {RecordingReader::kSampleExtra, 4 + 3 * 8, false},
                              {RecordingReader::kTestedAh, 8, false},
                              {RecordingReader::kResistance, 8, false},
                              {RecordingReader::kNote, 0, true}};

// The records a version writes.
std::span<const Kind> KindsOf(char version) {
    switch (version) {
        case '1': return kVersion1;
        default: return {};
    }
}

// The version this program writes.
constexpr char kVersion = RecordingReader::kMagic[sizeof RecordingReader::kMagic - 1];

constexpr std::size_t kHeaderStart = sizeof RecordingReader::kMagic + 4;

template <typename T>
T At(const std::string& bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The record at `at` as its kind declares it.
struct Fit {
    enum { Unknown, Short, Whole } state = Unknown;
    std::size_t length = 0;
};

Fit FitAt(const std::string& bytes, std::size_t at, std::span<const Kind> kinds) {
    const std::size_t left = bytes.size() - at;
    for (const Kind& kind : kinds) {
        if (bytes[at] != kind.tag) continue;
        std::size_t length = 1 + kind.payload + 4;
        if (kind.sized) {
            if (left < 3) return {Fit::Short, 0};
            length += 2 + At<std::uint16_t>(bytes, at + 1);
        }
        return {left < length ? Fit::Short : Fit::Whole, length};
    }
    return {};
}

// Whether the record at `at` is whole and passes its CRC.
bool Checks(const std::string& bytes, std::size_t at, std::span<const Kind> kinds, std::size_t& length) {
    const Fit fit = FitAt(bytes, at, kinds);
    if (fit.state != Fit::Whole) return false;
    length = fit.length;
    return At<std::uint32_t>(bytes, at + length - 4) == Crc32(bytes.data() + at, length - 4);
}

void Apply(const std::string& bytes, std::size_t at, std::size_t length, RecordingReader::Recording& into) {
    switch (bytes[at]) {
        case RecordingReader::kSample:
            into.run->samples.Insert(At<std::int32_t>(bytes, at + 1), At<double>(bytes, at + 5));
            break;
        case RecordingReader::kSampleExtra: {
            // Its sample is the newest one, unless damage took that away.
            SampleSet& samples = into.run->samples;
            const std::int32_t seconds = At<std::int32_t>(bytes, at + 1);
            const auto it = std::lower_bound(samples.begin(), samples.end(), seconds,
                                             [](const Sample& s, std::int32_t key) { return s.seconds < key; });
            if (it == samples.end() || it->seconds != seconds) break;
            samples.SetExtra(static_cast<std::size_t>(it - samples.begin()),
                             {At<double>(bytes, at + 5), At<double>(bytes, at + 13), At<double>(bytes, at + 21)});
            break;
        }
        case RecordingReader::kTestedAh: into.run->testedAh = At<double>(bytes, at + 1); break;
        case RecordingReader::kResistance: into.run->internalResistance = At<double>(bytes, at + 1); break;
        case RecordingReader::kNote: into.notes.emplace_back(bytes.data() + at + 3, length - 3 - 4); break;
    }
}

bool ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
    std::size_t size = 0;
    int code = 0;
    FileHandle file = BinaryFile::OpenForReading(path, size, code, BinaryFile::Links::Refuse);
    if (!file.IsOpen()) {
        error = std::strerror(code);
        return false;
    }
    bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        std::size_t n = 0;
        // A failed read is no end of the file: what follows must not be
        // taken for lost.
        if (!file.Read(bytes.data() + got, size - got, n, code)) {
            error = std::strerror(code);
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return true;
}

// The header's test, when the header checks; `records` is where the
// records begin then.
bool ReadHeader(const std::string& bytes, RecordingReader::Recording& into, std::size_t& records) {
    constexpr std::size_t kSignature = sizeof RecordingReader::kMagic - 1;
    if (bytes.size() < kHeaderStart || std::memcmp(bytes.data(), RecordingReader::kMagic, kSignature) != 0)
        return false;
    const std::uint32_t length = At<std::uint32_t>(bytes, sizeof RecordingReader::kMagic);
    if (bytes.size() - kHeaderStart < length || bytes.size() - kHeaderStart - length < 4 ||
        At<std::uint32_t>(bytes, kHeaderStart + length) != Crc32(bytes.data() + kHeaderStart, length))
        return false;
    try {
        Archive ar(std::string_view(bytes.data() + kHeaderStart, length));
        into.run->Serialize(ar);
    } catch (const ArchiveException&) {
        into.run = std::make_unique<TestRun>();  // nothing of a record read half
        return false;
    }
    records = kHeaderStart + length + 4;
    return true;
}

}  // namespace

std::unique_ptr<RecordingReader::Recording> RecordingReader::Read(const std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadWhole(path, bytes, error)) return nullptr;
    auto result = std::make_unique<Recording>();
    result->path = path;
    const std::filesystem::path name(path);
    result->id = name.stem().string();
    result->setAside = name.extension() == kSetAsideExtension;
    result->run = std::make_unique<TestRun>();
    std::size_t at = 0;
    result->headerDamaged = !ReadHeader(bytes, *result, at);
    // A header that does not check tells nothing for certain, its length
    // included: its records are looked for from the start of the file, of
    // the version the signature says, or else of the one this program writes.
    std::span<const Kind> kinds = KindsOf(bytes.size() >= sizeof kMagic ? bytes[sizeof kMagic - 1] : kVersion);
    if (kinds.empty()) {
        result->headerDamaged = true;
        kinds = KindsOf(kVersion);
    }
    // A damaged stretch longer than one record counts in samples' worth of
    // bytes, the samples of this version.
    std::size_t sampleSize = 1;
    for (const Kind& kind : kinds)
        if (kind.tag == kSample) sampleSize = 1 + kind.payload + 4;
    bool inHeader = result->headerDamaged;  // where the records begin is not known yet
    result->wholeBytes = at;
    while (at < bytes.size()) {
        std::size_t length = 0;
        if (Checks(bytes, at, kinds, length)) {
            Apply(bytes, at, length, *result);
            at += length;
            result->wholeBytes = at;
            inHeader = false;
            continue;
        }
        // On to the next record that checks.
        std::size_t next = at + 1;
        while (next < bytes.size() && !Checks(bytes, next, kinds, length)) ++next;
        const Fit here = FitAt(bytes, at, kinds);
        if (next == bytes.size() && here.state == Fit::Short) break;  // the last one, cut short
        if (!inHeader) {
            const std::size_t gap = next - at;
            result->skippedRecords += here.state == Fit::Whole && here.length == gap ? 1 : (gap + sampleSize - 1) / sampleSize;
        }
        at = next;
    }
    result->alive = IsAlive(path);
    return result;
}

std::vector<std::unique_ptr<RecordingReader::Recording>> RecordingReader::List(const std::string& folder) {
    std::vector<std::unique_ptr<Recording>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto extension = entry.path().extension();
        if (extension != kExtension && extension != kSetAsideExtension) continue;
        // Files of the program's own only: a link is not followed out of the folder.
        if (!std::filesystem::is_regular_file(entry.symlink_status(ec))) continue;
        std::string error;
        if (auto recording = Read(entry.path().string(), error)) found.push_back(std::move(recording));
    }
    // Those without a start time to tell (the header damaged) come last.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a->headerDamaged != b->headerDamaged) return b->headerDamaged;
        return a->run->startTime != b->run->startTime ? a->run->startTime < b->run->startTime : a->id < b->id;
    });
    return found;
}

bool RecordingReader::IsAlive(const std::string& path) { return FileHandle::IsLocked(path); }

std::string RecordingReader::SetAsidePath(const std::string& path) {
    return std::filesystem::path(path).replace_extension(kSetAsideExtension).string();
}
