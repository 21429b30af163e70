// record_check.h -- whether a decoded record describes the buffer it holds. Header-only: the
// unit tests and the fuzzer (built apart, with clang) both use it.
//
// The texture upload and `jpegdecode --ppm` read Width x Height pixels in rows PaddedWidth
// apart; the check reads them the same way, so that AddressSanitizer sees any read that would
// leave the buffer, and under AddressSanitizer it also compares the padded size with the
// size of the allocation itself.
#pragma once

#include "image/jpeg_decoder.h"

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TH_RECORD_CHECK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TH_RECORD_CHECK_ASAN 1
#endif
#endif
#if defined(TH_RECORD_CHECK_ASAN)
// The size that malloc was asked for (the sanitizer runtime's; GCC ships no header for it).
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

// True for a record without Pixels. With Pixels: the picture has at least one pixel,
// PaddedWidth and PaddedHeight are Width and Height rounded up to a multiple of 16, the
// buffer is PaddedWidth x PaddedHeight x 4 bytes (checked under AddressSanitizer), and every
// reported pixel is a written one (top byte 0).
inline bool RecordDescribesBuffer(const JpegImage& image)
{
    if (image.Pixels == nullptr) return true;
    if (image.Width == 0 || image.Height == 0 ||
        image.PaddedWidth != (uint64_t(image.Width) + 15) / 16 * 16 ||
        image.PaddedHeight != (uint64_t(image.Height) + 15) / 16 * 16)
        return false;
#if defined(TH_RECORD_CHECK_ASAN)
    if (__sanitizer_get_allocated_size(image.Pixels) !=
        size_t(image.PaddedWidth) * image.PaddedHeight * 4)
        return false;
#endif
    uint32_t topBytes = 0;
    for (uint32_t y = 0; y < image.Height; y++) {
        const uint32_t* row = image.Pixels + size_t(y) * image.PaddedWidth;
        for (uint32_t x = 0; x < image.Width; x++) topBytes |= row[x] >> 24;
    }
    return topBytes == 0;
}
