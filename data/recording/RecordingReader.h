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
//   "DRVKREC1"                  8 bytes
//   length L                    uint32
//   the test's record, L bytes, exactly as a test file holds it, with no
//   samples (name, description, start time, profile, amps, tested Ah, pen,
//   colour, sample count 0)
//   CRC-32 of those L bytes     uint32
// then records, each a tag byte, its payload and the CRC-32 of tag and
// payload (uint32):
//   'S' a sample: seconds int32, volts double (17 bytes in all)
//   'T' the tested amp-hours at the cutoff: double
//   'N' a note, such as what the guardian did: length uint16, the text
// A record cut short or failing its CRC ends the reading: everything before
// it is kept. A sample with the seconds of an earlier one replaces it, as in
// the test itself.
class RecordingReader {
public:
    static constexpr char kMagic[8] = {'D', 'R', 'V', 'K', 'R', 'E', 'C', '1'};
    static constexpr char kSample = 'S';
    static constexpr char kTestedAh = 'T';
    static constexpr char kNote = 'N';
    static constexpr const char* kExtension = ".rec";

    // What a recording holds, and whether its program still runs.
    struct Recording {
        std::string id;  // the file name without its extension
        std::string path;
        std::unique_ptr<TestRun> run;
        std::vector<std::string> notes;
        bool alive = false;
        std::size_t wholeBytes = 0;  // the file up to its last whole record
        // A record failing its CRC, or of no known kind, ended the reading
        // before the end of the file (rather than a last record cut short).
        bool damaged = false;
    };

    // Null, with `error`, when the file is no recording at all.
    static std::unique_ptr<Recording> Read(const std::string& path, std::string& error);
    // The recordings in `folder`, oldest first; damaged ones are left out.
    static std::vector<std::unique_ptr<Recording>> List(const std::string& folder);
    // A live program holds its recording locked.
    static bool IsAlive(const std::string& path);
};
