// libFuzzer target: DecodeJpeg on any bytes, with AddressSanitizer and UBSan watching every
// read and write. Every input of up to 1 MiB is decoded, whatever frame it announces, with the
// decoder's pixel buffers bounded (Fuzz_PixelBufferLimit): a frame whose buffer is larger ends
// the decode at SOS as a failed allocation does, so large frame headers take the buffer size
// computation and the no-memory path, and frames up to the bound are decoded. A record that
// does not describe its buffer is a finding (trap): every reported pixel is read as the texture
// upload reads it, and the padded size must be the allocation's; so is a table left behind.
// Inputs whose frame headers announce at most 128 x 128 pixels are also decoded by the plain
// code-by-code scan, and any difference from the lookup/bit-buffer scan in the record, the
// pixels or the end of the scan is a finding; larger ones are decoded by the lookup scan only,
// to keep each run short.
#include "image/decoder_state.h"
#include "image/jpeg_decoder.h"
#include "tests/image/frame_area.h"
#include "tests/image/record_check.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The largest pixel buffer a run allocates: 4 MiB, so that 1024 x 1024 frames (the largest
// embedded pictures) still decode. Time grows with the frame: a 1024 x 1024 frame over a few
// bytes of data takes about half a second here, most MCUs decoded by the plain routines
// behind the data's end; a larger bound would make the mutations of such inputs slower still.
constexpr uint64_t Fuzz_PixelBufferLimit = uint64_t(4) << 20;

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
    Jpeg_PixelBufferLimit = Fuzz_PixelBufferLimit;
    Outcome fast = Run(data, size, false);
    if (!RecordDescribesBuffer(fast.Image)) __builtin_trap();
    if (LargestFrameArea(data, size) <= 128 * 128) {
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
