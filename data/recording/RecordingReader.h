#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/TestRun.h"

// The recording of a running test, kept in the state folder so that a test
// survives the program: TestRecording writes it, this reads it.
//
// The file, little-endian throughout:
//   "DRVKREC1"                  8 bytes: the signature and the version, 1
//   length L                    uint32
//   the test's record, L bytes, exactly as a test file holds it, with no
//   samples (name, description, start time, profile, amps, tested Ah, pen,
//   colour, sample count 0)
//   CRC-32 of those L bytes     uint32
// then records, each a tag byte, its payload and the CRC-32 of tag and
// payload (uint32); the version says what each holds:
//   'S' a sample: seconds int32, volts double (17 bytes in all)
//   'X' what the sample of those seconds measured beside its volts, after
//       its 'S': seconds int32, amps, battery °C, device °C, each a double,
//       NaN where not measured (33 bytes); only for a sample that has some.
//       Recordings without them recover as before; older copies of the
//       program skip them as records they do not know, keeping the volts.
//   'T' the tested amp-hours at the cutoff: double
//   'R' the internal resistance measured at the test's start, ohms: double
//   'N' a note, such as what the guardian did: length uint16, the text
// A sample with the seconds of an earlier one replaces it, as in the test
// itself, and loses its extras until an 'X' brings them again. A record that fails its CRC, or is of no known kind, is skipped:
// the reading goes on at the next record that checks, and counts what it
// skipped. A last record cut short (its program stopped in the middle of
// writing it) is no damage. A header that fails its CRC loses the test's
// settings; the samples after it are still read.
class RecordingReader {
public:
    static constexpr char kMagic[8] = {'D', 'R', 'V', 'K', 'R', 'E', 'C', '1'};
    static constexpr char kSample = 'S';
    static constexpr char kSampleExtra = 'X';
    static constexpr char kTestedAh = 'T';
    static constexpr char kResistance = 'R';
    static constexpr char kNote = 'N';
    static constexpr const char* kExtension = ".rec";
    // A recording that had damage, set aside once its test was recovered
    // or given up: kept for a rescue by hand, never deleted by the program.
    static constexpr const char* kSetAsideExtension = ".damaged";

    // What a recording holds, and whether its program still runs.
    struct Recording {
        std::string id;  // the file name without its extension
        std::string path;
        std::unique_ptr<TestRun> run;
        std::vector<std::string> notes;
        bool alive = false;
        std::size_t wholeBytes = 0;  // the file up to the end of its last record that checks
        // The header failed its check: the test's settings are lost (`run`
        // holds only the samples).
        bool headerDamaged = false;
        // Damaged records the reading skipped, in samples' worth of bytes
        // where a damaged stretch is longer than one record.
        std::size_t skippedRecords = 0;
        // A .damaged file.
        bool setAside = false;

        bool Damaged() const { return headerDamaged || skippedRecords > 0; }
    };

    // Null, with `error`, only when the file cannot be read. A link is never
    // followed: the state folder's entries are the program's own.
    static std::unique_ptr<Recording> Read(const std::string& path, std::string& error);
    // The recordings in `folder`, those set aside included, oldest first;
    // those whose header is damaged are listed too, last.
    static std::vector<std::unique_ptr<Recording>> List(const std::string& folder);
    // A live program holds its recording locked.
    static bool IsAlive(const std::string& path);
    // Where a recording is set aside: beside it, as ID.damaged.
    static std::string SetAsidePath(const std::string& path);
};
