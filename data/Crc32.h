#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of zip files and Ethernet (polynomial 0xEDB88320, reflected,
// starting and ending with all bits inverted); `crc` continues an earlier
// computation.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);
