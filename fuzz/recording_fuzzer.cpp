// The recording reader on any bytes, as recover and the window's start read
// the state folder. Whatever comes before it, a record that checks and ends
// the file is read: the reading goes on past any damage. The counts stay
// within what the bytes can hold, and the question about the test can
// always be put.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "data/Crc32.h"
#include "data/recording/RecordingReader.h"
#include "data/recording/RecordingRecovery.h"

namespace {

std::string g_folder;
std::string g_path;

constexpr std::int32_t kMark = 0x7FFFFF00;  // seconds no fuzz input is likely to end with
constexpr double kMarkVolts = 1.25;

std::string MarkRecord() {
    std::string record(1, RecordingReader::kSample);
    record.append(reinterpret_cast<const char*>(&kMark), 4);
    record.append(reinterpret_cast<const char*>(&kMarkVolts), 8);
    const std::uint32_t crc = Crc32(record.data(), record.size());
    record.append(reinterpret_cast<const char*>(&crc), 4);
    return record;
}

std::unique_ptr<RecordingReader::Recording> ReadBytes(const std::string& bytes) {
    std::ofstream(g_path, std::ios::binary | std::ios::trunc) << bytes;
    std::string error;
    auto read = RecordingReader::Read(g_path, error);
    if (!read) std::abort();  // a regular file is always read
    const std::size_t size = bytes.size();
    if (read->wholeBytes > size || read->run->samples.size() * 17 > size || read->skippedRecords > size) std::abort();
    if (!read->headerDamaged && RecordingRecovery::Question(*read).empty()) std::abort();
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/dravik-recording-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    g_folder = folder;
    g_path = g_folder + "/fuzz.rec";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadBytes(bytes);
    if (RecordingReader::List(g_folder).size() != 1) std::abort();
    // The same bytes with one good sample after them: it is read, and the
    // reading ends with it, whatever the damage before.
    const auto marked = ReadBytes(bytes + MarkRecord());
    const SampleSet& samples = marked->run->samples;
    const auto mark = std::lower_bound(samples.begin(), samples.end(), kMark,
                                       [](const Sample& s, std::int32_t seconds) { return s.seconds < seconds; });
    if (marked->wholeBytes != size + 17 || mark == samples.end() || mark->seconds != kMark || mark->volts != kMarkVolts)
        std::abort();
    return 0;
}
