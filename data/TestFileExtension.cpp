/*
 * Writes and reads the extension block that follows a test file's records, which holds each
 * sample's current and temperatures and each test's internal resistance. Block runs ContentsOf
 * over every test and writes one entry for each test that carries something. It frames the entries
 * with the signature, version, length and a CRC-32 of the whole block. Read checks that framing in
 * the archive, ParseBody turns the body into Entry values, and only once the whole body has parsed
 * are the entries handed to their tests. Each entry is tied to its test by index, sample count and
 * a CRC of that test's samples, so a stale entry is dropped on its own.
 */
#include "data/TestFileExtension.h"

#include <cstring>
#include <vector>

#include "data/Archive.h"
#include "data/Crc32.h"

namespace {

// The column bits in the order their columns are written and read; index c into Entry::columns in
// ParseBody and Read follows this order.
constexpr std::uint32_t kColumns[] = {TestFileExtension::kAmps, TestFileExtension::kBatteryC,
                                      TestFileExtension::kDeviceC};
// ParseBody rejects the whole block when an entry has any contents bit outside this mask.
constexpr std::uint32_t kKnownContents = TestFileExtension::kAmps | TestFileExtension::kBatteryC |
                                         TestFileExtension::kDeviceC | TestFileExtension::kInternalResistance;
// Signature, version and length.
constexpr std::size_t kHeadBytes = sizeof TestFileExtension::kSignature + 4 + 4;

// Any bit other than amps or battery falls through to deviceC, so callers pass only the three bits
// of kColumns.
double& Column(SampleExtra& extra, std::uint32_t column) {
    return column == TestFileExtension::kAmps ? extra.amps
           : column == TestFileExtension::kBatteryC ? extra.batteryC
                                                    : extra.deviceC;
}

// Takes the extra by value, so the non-const Column can also serve for reading.
double ColumnOf(SampleExtra extra, std::uint32_t column) { return Column(extra, column); }

// Chains the CRC from run to run, which gives one CRC over all the sample bytes in order. These
// are the bytes TestRun::Serialize writes with WriteRaw.
std::uint32_t SamplesCrc(const SampleSet& samples) {
    std::uint32_t crc = 0;
    for (const auto& run : samples.Runs()) crc = Crc32(run.data(), run.size(), crc);
    return crc;
}

// What a test carries beyond its record.
std::uint32_t ContentsOf(const TestRun& run) {
    // A column bit is set as soon as any one sample has a value in it. The entry then writes that
    // column for every sample, and the samples without a value carry their missing marks.
    std::uint32_t contents = run.internalResistance ? TestFileExtension::kInternalResistance : 0;
    // With no extras kept at all, only the resistance bit can be set.
    if (!run.samples.HasExtras()) return contents;
    for (std::size_t i = 0; i < run.samples.size(); ++i) {
        const SampleExtra extra = run.samples.Extra(i);
        for (const std::uint32_t column : kColumns)
            if (SampleExtra::Has(ColumnOf(extra, column))) contents |= column;
    }
    return contents;
}

// One entry as read, given to its test only once the whole block is read.
struct Entry {
    // The record's place in the file; it is checked against the tests only in Read.
    std::uint32_t index = 0;
    std::uint32_t contents = 0;
    std::uint32_t count = 0;
    std::uint32_t samplesCrc = 0;
    double internalResistance = 0;
    std::vector<double> columns[3];
};

// The entries of a block's body; false when they do not fill it exactly.
bool ParseBody(std::string_view body, std::vector<Entry>& entries) {
    try {
        // Any read past the body's end throws ArchiveException, which becomes false below, so a
        // short body never yields a partial list.
        Archive ar(body);
        const std::uint32_t count = ar.ReadUInt32();
        for (std::uint32_t e = 0; e < count; ++e) {
            Entry entry;
            entry.index = ar.ReadUInt32();
            entry.contents = ar.ReadUInt32();
            entry.count = ar.ReadUInt32();
            entry.samplesCrc = ar.ReadUInt32();
            // Unknown bits are refused before any data they would describe is read, because the
            // size of that data is unknown.
            if ((entry.contents & ~kKnownContents) != 0) return false;
            if (entry.contents & TestFileExtension::kInternalResistance) entry.internalResistance = ar.ReadDouble();
            for (int c = 0; c < 3; ++c) {
                if (!(entry.contents & kColumns[c])) continue;
                // The count is checked against what is left before anything is made of it.
                if (entry.count > ar.Remaining() / sizeof(double)) return false;
                entry.columns[c].resize(entry.count);
                const std::span<char> piece(reinterpret_cast<char*>(entry.columns[c].data()),
                                            entry.count * sizeof(double));
                ar.ReadRaw(std::span<const std::span<char>>(&piece, 1));
            }
            entries.push_back(std::move(entry));
        }
        // Bytes left after the last entry mean the count and the length disagree, so the block
        // counts as damaged.
        return ar.Remaining() == 0;
    } catch (const ArchiveException&) {
        return false;
    }
}

}  // namespace

// Example: one test with 3 samples and only battery temperatures gives an entry of 16 bytes of
// fields plus 24 of doubles, so 40 bytes of body. The length is 4 + 40 = 44, and the block is 8 +
// 4 + 4 + 44 + 4 = 64 bytes.
std::string TestFileExtension::Block(std::span<const std::unique_ptr<TestRun>> tests) {
    Archive body;
    std::uint32_t entries = 0;
    for (std::size_t t = 0; t < tests.size(); ++t) {
        const TestRun& run = *tests[t];
        const std::uint32_t contents = ContentsOf(run);
        // A test with nothing extra gets no entry. The index written is therefore the test's place
        // in `tests`, not the entry's place.
        if (contents == 0) continue;
        ++entries;
        body.WriteUInt32(static_cast<std::uint32_t>(t));
        body.WriteUInt32(contents);
        body.WriteUInt32(static_cast<std::uint32_t>(run.samples.size()));
        body.WriteUInt32(SamplesCrc(run.samples));
        if (run.internalResistance) body.WriteDouble(*run.internalResistance);
        for (const std::uint32_t column : kColumns) {
            if (!(contents & column)) continue;
            for (std::size_t i = 0; i < run.samples.size(); ++i)
                body.WriteDouble(ColumnOf(run.samples.Extra(i), column));
        }
    }
    // With no entries the file gets no block at all.
    if (entries == 0) return {};

    const auto put = [](std::string& out, std::uint32_t value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    std::string bytes(kSignature, sizeof kSignature);
    put(bytes, kVersion);
    // The length covers the entry count appended next plus the body, which is everything between
    // the length and the CRC.
    put(bytes, static_cast<std::uint32_t>(4 + body.Bytes().size()));
    put(bytes, entries);
    bytes += body.Bytes();
    // The CRC covers the signature through the body, so Read must rebuild these exact bytes to
    // check it.
    put(bytes, Crc32(bytes.data(), bytes.size()));
    return bytes;
}

TestFileExtension::Outcome TestFileExtension::Read(Archive& ar, std::span<const std::unique_ptr<TestRun>> tests) {
    std::string bytes;
    std::vector<Entry> entries;
    try {
        // Fewer bytes than a signature, or other bytes in its place, mean the file simply has no
        // block.
        if (ar.Remaining() < sizeof kSignature) return Outcome::None;
        bytes.resize(sizeof kSignature);
        const std::span<char> signature(bytes.data(), bytes.size());
        ar.ReadRaw(std::span<const std::span<char>>(&signature, 1));
        if (std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) return Outcome::None;
        // A signature without room for the version and length is a block cut short: damaged, not
        // absent.
        if (ar.Remaining() < kHeadBytes - sizeof kSignature) return Outcome::Damaged;
        const std::uint32_t version = ar.ReadUInt32();
        const std::uint32_t length = ar.ReadUInt32();
        // The subtraction is evaluated only once the length fits, so it cannot wrap around. The 4
        // bytes are the CRC's.
        if (length > ar.Remaining() || ar.Remaining() - length < 4) return Outcome::Damaged;
        // Version and length are put back as read, so the CRC runs over the same bytes Block
        // hashed.
        bytes.append(reinterpret_cast<const char*>(&version), 4);
        bytes.append(reinterpret_cast<const char*>(&length), 4);
        bytes.resize(kHeadBytes + length);
        const std::span<char> rest(bytes.data() + kHeadBytes, length);
        ar.ReadRaw(std::span<const std::span<char>>(&rest, 1));
        // The CRC is checked before the version, so a corrupt block of another version reports
        // Damaged, not Unknown.
        if (ar.ReadUInt32() != Crc32(bytes.data(), bytes.size())) return Outcome::Damaged;
        if (version != kVersion) return Outcome::Unknown;
    } catch (const ArchiveException&) {
        return Outcome::Damaged;
    }
    // Parsing finishes before any test is touched, so a damaged body changes no test.
    if (!ParseBody(std::string_view(bytes).substr(kHeadBytes), entries)) return Outcome::Damaged;

    std::vector<bool> given(tests.size(), false);
    for (Entry& entry : entries) {
        // Only the first entry for a test counts; a later duplicate or an index past the tests is
        // skipped.
        if (entry.index >= tests.size() || given[entry.index]) continue;
        TestRun& run = *tests[entry.index];
        // An entry whose test has gained, lost or changed samples since it was written is skipped.
        if (entry.count != run.samples.size() || entry.samplesCrc != SamplesCrc(run.samples)) continue;
        given[entry.index] = true;
        // The resistance is taken only when its bit is set and SampleExtra::Has accepts the stored
        // value.
        if (entry.contents & kInternalResistance && SampleExtra::Has(entry.internalResistance))
            run.internalResistance = entry.internalResistance;
        // Each sample gets a fresh SampleExtra. Columns the entry lacks keep SampleExtra's
        // defaults and replace whatever extras the sample had before.
        for (std::size_t i = 0; i < entry.count; ++i) {
            SampleExtra extra;
            for (int c = 0; c < 3; ++c)
                if (!entry.columns[c].empty()) Column(extra, kColumns[c]) = entry.columns[c][i];
            run.samples.SetExtra(i, extra);
        }
    }
    // Read is returned even when every entry was skipped.
    return Outcome::Read;
}

std::string TestFileExtension::DamagedNews(const std::string& path) {
    return path + ": the measured current and temperatures of its tests are damaged and were left out.";
}
