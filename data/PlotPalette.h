#pragma once

#include <cstddef>
#include <cstdint>

// The ten plot colours, 0x00BBGGRR; a test added to a set of k tests takes
// entry k mod 10.
namespace PlotPalette {

inline constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

inline constexpr std::uint32_t kColours[10] = {
    Rgb(0, 0, 0),     Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),   Rgb(128, 0, 128),
    Rgb(0, 128, 128), Rgb(255, 128, 0), Rgb(0, 128, 0),   Rgb(0, 255, 128), Rgb(255, 255, 0),
};

inline constexpr std::uint32_t ForIndex(std::size_t k) { return kColours[k % 10]; }

}  // namespace PlotPalette
