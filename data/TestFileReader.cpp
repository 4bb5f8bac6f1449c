/*
 * Reads a test file from an archive: the schema and record count, then each TestRun in turn, then
 * the extension block through TestFileExtension::Read. CountTests reads only the first eight bytes
 * of a file to get that same header.
 */
#include "data/TestFileReader.h"

#include <algorithm>

#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/WorkProgress.h"

namespace {

// A test record's fixed-width values, with every line of it empty.
constexpr std::size_t kSmallestRecord = 84;

}  // namespace

std::int32_t TestFileReader::ReadHeader(Archive& ar) {
    if (ar.ReadInt32() != kDocumentSchema) throw ArchiveException(ArchiveException::BadSchema);
    return ar.ReadInt32();
}

std::vector<std::unique_ptr<TestRun>> TestFileReader::ReadRecords(Archive& ar, WorkProgress* progress,
                                                                 TestFileExtension::Outcome* extension,
                                                                 const std::function<void(TestRun&)>& eachRead) {
    // Taken before the header is read, so progress counts the header's bytes as well and reaches
    // total only at the archive's end.
    const std::size_t total = ar.Remaining();
    const std::int32_t count = ReadHeader(ar);
    // Example: a count of 1,000,000 with 840 bytes left reserves 10 slots. A negative count
    // reserves none, and the loop then reads no record.
    std::vector<std::unique_ptr<TestRun>> runs;
    // Room for what the file can hold at most: a count the bytes cannot
    // carry reserves no more than they can.
    runs.reserve(std::min(static_cast<std::size_t>(std::max(count, 0)), ar.Remaining() / kSmallestRecord));
    for (std::int32_t i = 0; i < count; ++i) {
        auto run = std::make_unique<TestRun>(TestRun::ToRead{});
        run->Serialize(ar);
        if (eachRead) eachRead(*run);
        runs.push_back(std::move(run));
        // Cancelling throws after the record has been read, and `runs` with every test in it is
        // dropped.
        if (progress && !progress->Report(total - ar.Remaining(), total)) throw WorkProgress::Cancelled{};
    }
    // TestFileExtension::Read never throws, so a bad block still leaves the records. Its outcome
    // reaches the caller only through `extension`.
    const TestFileExtension::Outcome outcome = TestFileExtension::Read(ar, runs);
    if (extension) *extension = outcome;
    return runs;
}

int TestFileReader::CountTests(const std::string& path) {
    std::size_t size = 0;
    int error = 0;
    FileHandle file = BinaryFile::OpenForReading(path, size, error);
    char head[8];
    const std::span<char> piece(head);
    std::size_t got = 0;
    // A file that fails to open or read, or is shorter than eight bytes, counts as 0 tests.
    if (!file.IsOpen() || size < sizeof head || !file.ReadAll(std::span(&piece, 1), got, error)) return 0;
    Archive ar{std::string_view(head, sizeof head)};
    return ar.ReadInt32() == kDocumentSchema ? ar.ReadInt32() : 0;
}
