#pragma once

#include <cerrno>
#include <cstdint>

#include "device/DeviceProtocol.h"
#include "tests/support/ScriptedUsbLibrary.h"
#include "tests/support/TestReport.h"

// An analyzer played through the scripted USB library: every report fresh,
// its DAC echo and output bits what it was last sent, unless its DAC frames
// are lost on the way or it stops answering.
class EchoingAnalyzer {
public:
    explicit EchoingAnalyzer(ScriptedUsbLibrary& usb) : m_usb(usb) {
        usb.answer = [this] { return Answer(); };
    }

    bool mute = false;           // reads time out
    bool loseDacFrames = false;  // DAC frames never arrive
    std::uint16_t dac = 0;
    std::uint8_t outputs = 0;
    // The report's readings beyond the echo and the outputs.
    TestReport report;

    // DAC frames of `value` the program has sent so far.
    int DacFrames(std::uint16_t value) const {
        int n = 0;
        for (const auto& frame : m_usb.frames)
            if (frame[0] == DeviceProtocol::kSetDac && (frame[1] | (frame[2] & 0x0f) << 8) == value) ++n;
        return n;
    }

private:
    ScriptedUsbLibrary::ReadAnswer Answer() {
        namespace P = DeviceProtocol;
        for (; m_nSeen < m_usb.frames.size(); ++m_nSeen) {
            const auto& frame = m_usb.frames[m_nSeen];
            if (frame[0] == P::kSetDac && !loseDacFrames)
                dac = static_cast<std::uint16_t>(frame[1] | (frame[2] & 0x0f) << 8);
            if (frame[0] == P::kOutputsOn) outputs |= frame[1];
            if (frame[0] == P::kOutputsOff) outputs &= static_cast<std::uint8_t>(~frame[1]);
        }
        if (mute) return {1, {}, ETIMEDOUT};
        m_nSequence = static_cast<std::uint8_t>(P::kSequenceValid | ((m_nSequence + 1) & 0x7f));
        TestReport fresh = report;
        fresh.Sequence(m_nSequence).Word(P::Report::kDacEcho, dac).Byte(P::Report::kOutputs, outputs);
        return {0, fresh.Bytes()};
    }

    ScriptedUsbLibrary& m_usb;
    std::size_t m_nSeen = 0;
    std::uint8_t m_nSequence = 0;
};
