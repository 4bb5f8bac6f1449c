#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "data/FileHandle.h"
#include "data/recording/RecordingReader.h"

// The recording of one running test (its format is described at
// RecordingReader): the header when the test starts, then one small
// checksummed record per logged sample. A thread of its own writes each
// record and makes it durable at once, so that the 100 ms tick never waits
// for the disk and at most the last second is lost. The file is held locked
// while this object lives, so that a live test is never taken for a dead
// one; it stays when the object goes, and goes with Remove.
class TestRecording {
public:
    // A new recording of `run` in `folder`, its header durable; null, with
    // `error`, when it cannot be made.
    static std::unique_ptr<TestRecording> Create(const std::string& folder, const TestRun& run, std::string& error);
    // Takes over the recording of a program that is gone, and gives what it
    // read of it once it held it in `reading`; null, with `error`, when a
    // live one holds it.
    static std::unique_ptr<TestRecording> Adopt(const std::string& path, std::string& error,
                                                std::unique_ptr<RecordingReader::Recording>* reading = nullptr);
    // A note for whoever recovers the test, from a process of its own.
    static bool AppendNote(const std::string& path, const std::string& text);

    ~TestRecording();
    TestRecording(const TestRecording&) = delete;
    TestRecording& operator=(const TestRecording&) = delete;

    // A sample, and what else it measured when it measured anything.
    void AppendSample(std::int32_t seconds, double volts, const SampleExtra& extra = {});
    void SetTestedAh(double testedAh);
    void SetInternalResistance(double ohms);
    // Returns once everything appended so far is on the disk, or its write
    // has failed (it is tried again with the next record).
    void Flush();
    // The test was saved to a test file, or discarded: the file goes, or,
    // when it had damage, is set aside beside the others (ID.damaged).
    // Nothing is recorded after it.
    void Remove();

    const std::string& Path() const { return m_strPath; }
    // The file name without its extension, as `dravik-cli recover` takes it.
    std::string Id() const;

private:
    TestRecording(FileHandle file, std::string path, std::uint64_t size);
    void Append(std::string record);
    void Write();
    // Writes what is pending and ends the writer.
    void StopWriting();

    FileHandle m_file;
    std::string m_strPath;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::string m_pending;       // appended, not yet on the disk
    std::uint64_t m_nAppended = 0;
    std::uint64_t m_nAttempted = 0;  // records the writer has tried so far
    std::uint64_t m_nGoodSize;  // the file up to its last whole record
    bool m_bDamaged = false;
    bool m_bStop = false;
    std::thread m_writer;
};
