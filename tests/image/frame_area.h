// frame_area.h -- the largest picture a run of bytes could announce. The unit tests' damaged
// streams skip streams that would make huge pictures, whose decode is slow but says nothing
// new; the fuzzer compares the two scan decoders only on streams that announce small ones.
// Header-only: the fuzzer is built apart, with clang.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest Width x Height that any 0xFF 0xC0 in the bytes could announce.
inline uint64_t LargestFrameArea(const uint8_t* data, size_t size)
{
    uint64_t largest = 0;
    for (size_t i = 0; i + 1 < size; i++) {
        if (data[i] != 0xFF || data[i + 1] != 0xC0) continue;
        uint8_t b[7] = {};
        for (size_t k = 0; k < 7; k++) b[k] = i + 2 + k < size ? data[i + 2 + k] : 0;
        uint64_t height = uint64_t(b[3]) << 8 | b[4], width = uint64_t(b[5]) << 8 | b[6];
        if (width * height > largest) largest = width * height;
    }
    return largest;
}
