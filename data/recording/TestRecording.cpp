#include "data/recording/TestRecording.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/Crc32.h"
#include "data/TestRun.h"
#include "data/TextFormat.h"
#include "data/recording/RecordingReader.h"

namespace {

using R = RecordingReader;

template <typename T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The record's CRC follows it: over everything from `from` on.
void Seal(std::string& out, std::size_t from) { Put(out, Crc32(out.data() + from, out.size() - from)); }

std::string Record(char tag, const std::string& payload) {
    std::string out(1, tag);
    out += payload;
    Seal(out, 0);
    return out;
}

}  // namespace

std::unique_ptr<TestRecording> TestRecording::Create(const std::string& folder, const TestRun& run,
                                                     std::string& error) {
    TestRun header = run;
    header.samples = SampleSet();
    Archive ar;
    header.Serialize(ar);
    std::string bytes(R::kMagic, sizeof R::kMagic);
    Put(bytes, static_cast<std::uint32_t>(ar.Bytes().size()));
    const std::size_t from = bytes.size();
    bytes += ar.Bytes();
    Seal(bytes, from);

    // Named after the start and the process; a second test in the same
    // second gets a number of its own.
    const std::string stem = FormatLocalTime(run.startTime, "%Y%m%d-%H%M%S") + "-" + std::to_string(BinaryFile::ProcessId());
    for (int n = 1; n < 1000; ++n) {
        const std::string path = folder + "/" + stem + (n > 1 ? "-" + std::to_string(n) : "") + R::kExtension;
        int code = 0;
        FileHandle file = FileHandle::OpenForAppending(path, FileHandle::Create::New, code);
        if (!file.IsOpen() && code == EEXIST) continue;
        if (!file.IsOpen()) {
            error = folder + ": " + std::strerror(code);
            return nullptr;
        }
        if (!file.TryLock() || !file.WriteAll(bytes.data(), bytes.size(), code) || !file.SyncData(code) ||
            !BinaryFile::SyncFolder(folder)) {
            error = std::strerror(code ? code : errno);
            file = FileHandle();
            std::error_code ec;
            std::filesystem::remove(path, ec);
            return nullptr;
        }
        return std::unique_ptr<TestRecording>(new TestRecording(std::move(file), path, bytes.size()));
    }
    error = "too many recordings of this second";
    return nullptr;
}

std::unique_ptr<TestRecording> TestRecording::Adopt(const std::string& path, std::string& error,
                                                    std::unique_ptr<RecordingReader::Recording>* reading) {
    // The state folder's entries are the program's own: a link there is
    // not followed (and its target not cut).
    int code = 0;
    FileHandle file = FileHandle::OpenForAppending(path, FileHandle::Create::Existing, code);
    if (!file.IsOpen()) {
        error = std::strerror(code);
        return nullptr;
    }
    if (!file.TryLock()) {
        error = "its test is still running";
        return nullptr;
    }
    // Read again now that nothing else can write it.
    auto read = RecordingReader::Read(path, error);
    if (!read) return nullptr;
    // A record torn by the end of the earlier program goes: the file goes
    // back to its last whole record, so that what is appended follows it.
    // A damaged one is left as it is, with whatever follows it, for a
    // rescue by hand.
    std::uint64_t size = 0;
    const bool damaged = read->Damaged();
    if (!file.Size(size, code) || (!damaged && size > read->wholeBytes && !file.Truncate(read->wholeBytes, code))) {
        error = std::strerror(code);
        return nullptr;
    }
    if (!damaged) size = std::min<std::uint64_t>(size, read->wholeBytes);
    if (reading) *reading = std::move(read);
    auto adopted = std::unique_ptr<TestRecording>(new TestRecording(std::move(file), path, size));
    adopted->m_bDamaged = damaged;
    return adopted;
}

bool TestRecording::AppendNote(const std::string& path, const std::string& text) {
    int code = 0;
    FileHandle file = FileHandle::OpenForAppending(path, FileHandle::Create::Existing, code);
    if (!file.IsOpen()) return false;
    std::string payload;
    const std::string cut = text.substr(0, 0xFFFF);
    Put(payload, static_cast<std::uint16_t>(cut.size()));
    payload += cut;
    const std::string record = Record(R::kNote, payload);
    // Never waits: a program that has taken the recording over holds it
    // until the test is saved, and the note is in the guardian's own file too.
    return file.TryLock() && file.WriteAll(record.data(), record.size(), code) && file.SyncData(code);
}

TestRecording::TestRecording(FileHandle file, std::string path, std::uint64_t size)
    : m_file(std::move(file)), m_strPath(std::move(path)), m_nGoodSize(size) {
    m_writer = std::thread([this] { Write(); });
}

TestRecording::~TestRecording() { StopWriting(); }

void TestRecording::StopWriting() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_one();
    if (m_writer.joinable()) m_writer.join();
}

std::string TestRecording::Id() const { return std::filesystem::path(m_strPath).stem().string(); }

void TestRecording::AppendSample(std::int32_t seconds, double volts, const SampleExtra& extra) {
    std::string payload;
    Put(payload, seconds);
    Put(payload, volts);
    std::string records = Record(R::kSample, payload);
    if (!extra.Empty()) {
        payload.resize(sizeof seconds);
        Put(payload, extra.amps);
        Put(payload, extra.batteryC);
        Put(payload, extra.deviceC);
        records += Record(R::kSampleExtra, payload);
    }
    Append(std::move(records));
}

void TestRecording::SetTestedAh(double testedAh) {
    std::string payload;
    Put(payload, testedAh);
    Append(Record(R::kTestedAh, payload));
}

void TestRecording::SetInternalResistance(double ohms) {
    std::string payload;
    Put(payload, ohms);
    Append(Record(R::kResistance, payload));
}

void TestRecording::Append(std::string record) {
    {
        std::lock_guard lock(m_mutex);
        m_pending += record;
        ++m_nAppended;
    }
    m_wake.notify_one();
}

void TestRecording::Flush() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_nAppended;
    m_written.wait(lock, [&] { return m_nAttempted >= target || m_bStop; });
}

void TestRecording::Remove() {
    StopWriting();
    // What had damage may hold more than the reading could make of it.
    // It goes while still locked, so that no other program takes it over
    // meanwhile; Windows lets an open file's name go only once it is closed.
    std::error_code ec;
    if (m_bDamaged) std::filesystem::rename(m_strPath, RecordingReader::SetAsidePath(m_strPath), ec);
    else std::filesystem::remove(m_strPath, ec);
    int code = 0;
    m_file.Close(code);
}

void TestRecording::Write() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Records that could not be written (a full disk, say) wait for the
        // next one and are tried again with it; nothing is dropped meanwhile.
        m_wake.wait(lock, [&] { return m_bStop || m_nAppended > m_nAttempted; });
        if (m_pending.empty()) return;
        std::string batch = std::move(m_pending);
        m_pending.clear();
        const std::uint64_t upTo = m_nAppended;
        lock.unlock();
        int code = 0;
        const bool ok = m_file.WriteAll(batch.data(), batch.size(), code) && m_file.SyncData(code);
        // A part written is taken back to the last whole record.
        if (!ok) m_file.Truncate(m_nGoodSize, code);
        lock.lock();
        m_nAttempted = upTo;
        if (ok) m_nGoodSize += batch.size();
        else m_pending.insert(0, batch);
        m_written.notify_all();
        // Ending: one last try was made.
        if (!ok && m_bStop) return;
    }
}
