/*
 * Builds a report of kReportSize bytes for tests. The constructor sets a sequence byte and three
 * calibration words. Chained setters then overwrite fields at Report offsets through
 * DeviceProtocol's word layout, and Bytes adds the checksum last, so field changes never need it
 * recomputed.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "device/DeviceProtocol.h"

// A 48-byte status report put together field by field.
class TestReport {
public:
    TestReport() : m_bytes(DeviceProtocol::kReportSize, 0) {
        Sequence(0x81);
        Word(DeviceProtocol::Report::kCal5, 499);
        Word(DeviceProtocol::Report::kCal10, 801);
        Word(DeviceProtocol::Report::kCal50, 797);
    }

    TestReport& Word(std::size_t offset, std::uint16_t value) {
        DeviceProtocol::PutWord(m_bytes.data(), offset, value);
        return *this;
    }
    TestReport& Count(std::size_t offset, std::uint16_t count) {
        // The shifted count is cut to 16 bits, so any high bits pushed out are lost.
        return Word(offset, static_cast<std::uint16_t>(count << DeviceProtocol::kAdcShift));
    }
    TestReport& Byte(std::size_t offset, std::uint8_t value) {
        m_bytes[offset] = value;
        return *this;
    }
    TestReport& Sequence(std::uint8_t value) { return Byte(DeviceProtocol::Report::kSequence, value); }
    TestReport& Date(int day, int month, int year) {
        // For day 3, month 4, year 21: 3<<11 | 4<<7 | 21 = 6144 + 512 + 21 = 6677; the year must
        // fit 7 bits and the month 4.
        return Word(DeviceProtocol::Report::kCalibDate,
                    static_cast<std::uint16_t>((day << 11) | (month << 7) | year));
    }

    // The report with its checksum, or with a damaged one.
    std::vector<std::uint8_t> Bytes(bool damaged = false) const {
        std::vector<std::uint8_t> out = m_bytes;
        // The checksum covers bytes 0 to 46 and goes into byte 47, and damaged flips its lowest
        // bit so it never matches.
        out[47] = DeviceProtocol::Checksum(out.data(), 47) ^ (damaged ? 0x01 : 0x00);
        return out;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};
