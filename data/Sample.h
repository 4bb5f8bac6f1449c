#pragma once

#include <cstddef>
#include <cstdint>

// One logged point: elapsed test seconds and the battery voltage. Packed to
// its 12 bytes, as a test holds up to millions of them.
struct __attribute__((packed, aligned(4))) Sample {
    std::int32_t seconds;
    double volts;
};
static_assert(sizeof(Sample) == 12);
// The same layout as a (seconds, volts) pair of the test file, so that runs
// of samples are read and written as they lie.
static_assert(offsetof(Sample, volts) == 4);
