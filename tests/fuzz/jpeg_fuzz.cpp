// libFuzzer target: DecodeJpeg on any bytes, with AddressSanitizer and UBSan watching every
// read and write. Each input is decoded by both scan decoders (the lookup/bit-buffer one and
// the plain code-by-code one); a difference in the record, the pixels or the end of the scan
// is a finding (trap), and so is a record that does not describe its buffer: every reported
// pixel is read as the texture upload reads it, and the padded size must be the allocation's.
// Inputs whose frame headers could ask for a large picture are decoded by the fast path only,
// or skipped, to keep each run short and memory small.
#include "image/decoder_state.h"
#include "image/jpeg_decoder.h"
#include "tests/image/frame_area.h"
#include "tests/image/record_check.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Outcome {
    JpegImage Image;
    const uint8_t* ScanEnd;
    uint8_t ScanEndBitPos;
};

Outcome Run(const uint8_t* data, size_t size, bool reference)
{
    Outcome o{};
    Jpeg_UseReferenceScan = reference;
    DecoderState.ScanEndCursor = nullptr;
    DecoderState.ScanEndBitPos = 0;
    DecodeJpeg(data, uint32_t(size), &o.Image);
    o.ScanEnd = DecoderState.ScanEndCursor;
    o.ScanEndBitPos = DecoderState.ScanEndBitPos;
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    uint64_t area = LargestFrameArea(data, size);
    if (area > 1024 * 1024) return 0;
    Outcome fast = Run(data, size, false);
    if (!RecordDescribesBuffer(fast.Image)) __builtin_trap();
    if (area <= 128 * 128) {
        Outcome plain = Run(data, size, true);
        if (!RecordDescribesBuffer(plain.Image)) __builtin_trap();
        JpegImage& a = fast.Image;
        JpegImage& b = plain.Image;
        if (a.Width != b.Width || a.Height != b.Height || a.PaddedWidth != b.PaddedWidth ||
            a.PaddedHeight != b.PaddedHeight || (a.Pixels == nullptr) != (b.Pixels == nullptr) ||
            fast.ScanEnd != plain.ScanEnd || fast.ScanEndBitPos != plain.ScanEndBitPos)
            __builtin_trap();
        if (a.Pixels != nullptr &&
            std::memcmp(a.Pixels, b.Pixels, size_t(a.PaddedWidth) * a.PaddedHeight * 4) != 0)
            __builtin_trap();
        FreeJpegImage(&plain.Image);
    }
    // Every table is released on every path.
    for (int id = 0; id < 4; id++)
        if (DecoderState.QuantTables[id] || DecoderState.DcCodes[id] || DecoderState.AcCodes[id] ||
            DecoderState.DcSymbols[id] || DecoderState.AcSymbols[id])
            __builtin_trap();
    FreeJpegImage(&fast.Image);
    return 0;
}
