#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "data/TestRun.h"

class Archive;

// What the tests of a test file measured beyond their records, in a block
// after the last record. Readers of the records alone never look past the
// last one, so older copies of the program read such a file as before; a
// file whose tests carry nothing extra has no block.
//
// The block, little-endian throughout:
//   "DRVKXTRA"                8 bytes, the signature
//   version                   uint32, 1
//   length L                  uint32, the bytes between here and the CRC
//   number of entries E       uint32
//   E entries, one for each test that carries something, each:
//     test index              uint32, the record's place in the file, from 0
//     contents                uint32 bits: 1 amps, 2 battery °C, 4 analyzer
//                             °C (one column of doubles each), 8 internal
//                             resistance
//     sample count S          uint32, as the record holds it
//     samples CRC             uint32, CRC-32 of the record's S pairs
//                             (seconds, volts) as they lie in the file
//     internal resistance     double, ohms (bit 8 only)
//     the columns in bit order, each S doubles in the order of the record's
//     samples: the mean load current in amperes, the battery and the
//     analyzer temperature in °C; NaN where the sample has no value
//   CRC-32 of everything from the signature to here   uint32
// A block of another version is skipped; one that fails its CRC or runs
// past the end of the file is damaged, and its values are all left out. An
// entry whose test is missing, or whose count or samples CRC differ from its
// record's (the samples changed since), is left out alone.
class TestFileExtension {
public:
    static constexpr char kSignature[8] = {'D', 'R', 'V', 'K', 'X', 'T', 'R', 'A'};
    static constexpr std::uint32_t kVersion = 1;
    // The contents bits of an entry.
    static constexpr std::uint32_t kAmps = 1;
    static constexpr std::uint32_t kBatteryC = 2;
    static constexpr std::uint32_t kDeviceC = 4;
    static constexpr std::uint32_t kInternalResistance = 8;

    enum class Outcome {
        None,     // nothing after the last record, or no block there
        Read,     // a block, its values given to the tests
        Unknown,  // a block of another version, skipped
        Damaged,  // a block whose values are left out
    };

    // The block for `tests`, in the order the file holds them; empty when
    // none carries anything extra.
    static std::string Block(std::span<const std::unique_ptr<TestRun>> tests);
    // Reads the block from what follows the last record and gives its
    // values to `tests`, the file's runs in its order. Never throws: whatever
    // it holds, the records stay as they were read.
    static Outcome Read(Archive& ar, std::span<const std::unique_ptr<TestRun>> tests);
    // The status bar's news of a damaged block.
    static std::string DamagedNews(const std::string& path);
};
