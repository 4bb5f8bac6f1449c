#pragma once

#include <cstdint>
#include <string>

// What the simulated analyzer reports about itself in bytes 19 to 45 of every
// status report. The defaults describe a recent analyzer in DA current mode.
struct SimCalibration {
    std::uint16_t deviceSerial = 2143;
    std::uint16_t calibSerial = 517;
    int calibYear = 19;  // minus 2000, 0 to 63
    int calibMonth = 2;  // 0 = January
    int calibDay = 17;
    int calibHour = 14;
    int calibMinute = 7;
    std::uint16_t cal5 = 499;   // count at 2.5 V
    std::uint16_t cal10 = 801;  // count at 8 V
    std::uint16_t cal50 = 797;  // count at 40 V
    std::uint16_t tempOffsetMv = 900;
    std::uint16_t lineAGain = 2500;   // hundredths of a count per ampere
    std::int16_t lineAOffset = -150;  // hundredths of a count
    std::uint16_t lineBWord = static_cast<std::uint16_t>(-6450);  // DAC slope 64.5 counts per A
    std::int16_t lineBOffset = 6200;  // DAC offset 62 counts
    std::uint8_t versionMajor = 2;
    std::uint8_t versionMinor = 7;
    std::uint8_t moduleVersion = 3;

    // An analyzer from before DA current mode: calibrated in 2004, serial
    // below 1421, line B a real sensor line.
    static SimCalibration Legacy() {
        SimCalibration c;
        c.deviceSerial = 1203;
        c.calibSerial = 88;
        c.calibYear = 4;
        c.lineBWord = 2480;
        c.lineBOffset = -120;
        return c;
    }
};
