// jpeg_scan.cpp -- the scan decoder: the steps of jpeg_blocks.cpp, made fast.
//
// Same symbols, same consumed bits, same pixels as the plain routines; what changes is how:
//  - A 64-bit bit buffer filled byte by byte along the path the plain bit reader takes (the
//    byte after a consumed 0xFF is passed over). The plain reader's window treats a byte after
//    0xFF that is not 0x00 as data, while its advance skips it; the buffer stops loading at
//    such a 0xFF, and an MCU that would need bits beyond it is decoded again from its start
//    by the plain routines (so is every later MCU). In streams of the supported form this
//    0xFF is EOI's, behind the last code, so the plain path is never taken there.
//  - Huffman codes up to Jpeg_LookupBits long come from a lookup table; longer ones use the
//    per-length form of the canonical code list (codes of one length are consecutive). Either
//    way the first code in list order that equals the bits wins, as in the list search; a
//    miss still consumes 16 bits.
//  - Coefficients are dequantised as they are stored (natural order), the transform skips
//    rows that are zero past their first entry (their outputs all equal that entry), and a
//    block with only a DC value is filled with its one sample. m(K, x) is computed on 32-bit
//    lanes as K * (x >> 6) + (K * (x & 63) >> 6), which equals the low 32 bits of the 64-bit
//    floor(K x / 64).
//  - Colour conversion takes each chroma sample's three offsets once per 2 x 2 pixels.
// Measured (Google Benchmark, tests/image): see the note in the tests' benchmark file.
#include "image/decoder_state.h"

#include <cstring>

void BuildHuffmanSearch(int id, int isAc)
{
    const uint8_t* lengths = isAc ? DecoderState.AcLengths[id] : DecoderState.DcLengths[id];
    const uint16_t* codes = isAc ? DecoderState.AcCodes[id] : DecoderState.DcCodes[id];
    const uint8_t* symbols = isAc ? DecoderState.AcSymbols[id] : DecoderState.DcSymbols[id];
    JpegHuffmanSearch& s = isAc ? DecoderState.AcSearch[id] : DecoderState.DcSearch[id];
    int l0 = lengths[0];
    uint32_t position = 0;
    for (int length = 0; length <= 16; length++) {
        uint32_t count = (length >= l0 && length >= 1) ? lengths[length - l0 + 1] : 0;
        s.Count[length] = uint16_t(count);
        s.First[length] = uint16_t(position);
        s.Base[length] = count ? codes[position] : 0;
        position += count;
    }
    std::memset(s.Lookup, 0, sizeof s.Lookup);
    // Shorter codes first, so a pattern keeps the first length that matched, as the search.
    for (int length = 1; length <= Jpeg_LookupBits; length++) {
        for (uint32_t i = 0; i < s.Count[length]; i++) {
            uint32_t code = uint16_t(s.Base[length] + i);
            if (code >> length)
                continue; // wider than its length (over-full table): never equal to the bits
            uint32_t shift = uint32_t(Jpeg_LookupBits - length);
            uint16_t entry = uint16_t(length << 8 | symbols[s.First[length] + i]);
            for (uint32_t p = code << shift; p < (code + 1) << shift; p++)
                if (s.Lookup[p] == 0)
                    s.Lookup[p] = entry;
        }
    }
}

namespace {

struct BitReader {
    uint64_t Acc;             // unconsumed bits, next bit in bit 63
    int Bits;                 // number of valid bits in Acc
    const uint8_t* Next;      // next byte to load
    const uint8_t* End;
    bool Stopped;             // loaded a 0xFF followed by a non-zero byte: nothing more loads
    uint32_t Loaded;          // bytes loaded so far
    const uint8_t* Ring[16];  // addresses of the last 16 loaded bytes (Acc holds at most 8)
};

inline void Refill(BitReader& r)
{
    while (r.Bits <= 56 && !r.Stopped) {
        const uint8_t* p = r.Next;
        uint32_t left = uint32_t(r.End - p);
        uint8_t b = left ? *p : 0;
        r.Ring[r.Loaded++ & 15] = p;
        if (b == 0xFF) {
            uint8_t after = left > 1 ? p[1] : 0;
            r.Next = p + (left < 2 ? left : 2);
            if (after != 0)
                r.Stopped = true;
        } else {
            r.Next = p + (left ? 1 : 0);
        }
        r.Acc |= uint64_t(b) << (56 - r.Bits);
        r.Bits += 8;
    }
}

// The plain reader's Cursor and BitPos for the reader's current bit.
inline void ReaderPosition(const BitReader& r, const uint8_t** cursor, uint8_t* bitPos)
{
    uint32_t whole = uint32_t(r.Bits) / 8, partial = uint32_t(r.Bits) % 8;
    if (partial) {
        *cursor = r.Ring[(r.Loaded - whole - 1) & 15];
        *bitPos = uint8_t(8 - partial);
    } else {
        *cursor = whole ? r.Ring[(r.Loaded - whole) & 15] : r.Next;
        *bitPos = 0;
    }
}

inline void Consume(BitReader& r, int n)
{
    r.Acc <<= n;
    r.Bits -= n;
}

// Symbol 0..255, -1 for a miss (16 bits consumed), -2 when the bits needed are not in the
// buffer (the MCU goes to the plain routines).
inline int DecodeSymbol(BitReader& r, const JpegHuffmanSearch& s, const uint8_t* symbols)
{
    if (r.Bits < 16)
        Refill(r);
    uint32_t entry = s.Lookup[r.Acc >> (64 - Jpeg_LookupBits)];
    if (entry) {
        int length = int(entry >> 8);
        if (length > r.Bits)
            return -2;
        Consume(r, length);
        return int(entry & 0xFF);
    }
    uint32_t window = uint32_t(r.Acc >> 48);
    for (int length = Jpeg_LookupBits + 1; length <= 16; length++) {
        uint32_t offset = uint16_t((window >> (16 - length)) - s.Base[length]);
        if (offset < s.Count[length]) {
            if (length > r.Bits)
                return -2;
            Consume(r, length);
            return symbols[s.First[length] + offset];
        }
    }
    if (r.Bits < 16)
        return -2;
    Consume(r, 16);
    return -1;
}

// Reads n (1..16) bits as EXTEND(v, n); false when they are not in the buffer.
inline bool ReadExtended(BitReader& r, int n, int32_t* value)
{
    if (r.Bits < n) {
        Refill(r);
        if (r.Bits < n)
            return false;
    }
    int32_t v = int32_t(r.Acc >> (64 - n));
    Consume(r, n);
    *value = v < (1 << (n - 1)) ? v - ((1 << n) - 1) : v;
    return true;
}

inline uint32_t MulK(uint32_t k, uint32_t x)
{
    return k * uint32_t(int32_t(x) >> 6) + ((k * (x & 63)) >> 6);
}

// One pass of the transform (see jpeg_blocks.cpp), on unsigned 32-bit values with wrap.
#define TH_IDCT_PASS(x0, x1, x2, x3, x4, x5, x6, x7, b, y0, y1, y2, y3, y4, y5, y6, y7) \
    do {                                                                                 \
        uint32_t z11 = (x1) + (x7), z12 = (x1) - (x7), z13 = (x5) + (x3);                \
        uint32_t z10 = (x5) - (x3);                                                      \
        uint32_t s_ = z11 + z13, d_ = MulK(45, z11 - z13);                               \
        uint32_t u1 = MulK(34, z12), u2 = MulK(83, z10);                                 \
        uint32_t p_ = u1 - u2, h_ = MulK(45, u1 + u2);                                   \
        uint32_t o0 = s_ + p_ + h_, o1 = p_ + h_ + d_, o2 = d_ + h_, o3 = h_;             \
        uint32_t e0 = (x0) + (x4) + (b), e1 = (x0) - (x4) + (b);                          \
        uint32_t t_ = MulK(45, (x2) - (x6));                                             \
        uint32_t e3 = (x2) + (x6) + t_;                                                  \
        uint32_t a0 = e0 + e3, a3 = e0 - e3, a1 = e1 + t_, a2 = e1 - t_;                 \
        y0 = a0 + o0; y7 = a0 - o0; y1 = a1 + o1; y6 = a1 - o1;                          \
        y2 = a2 + o2; y5 = a2 - o2; y3 = a3 + o3; y4 = a3 - o3;                          \
    } while (0)

inline uint8_t ClampSample(uint32_t y)
{
    int32_t v = int32_t(y) >> 12;
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Transform of a dequantised block in natural order (c is overwritten) into 8 x 8 samples at
// out, rows `stride` bytes apart. rowsUsed: rows past it are all zero.
__attribute__((target_clones("avx2", "default")))
void IdctToSamples(uint32_t* c, int rowsUsed, uint8_t* out, int stride)
{
    for (int r = 0; r < rowsUsed; r++) {
        uint32_t* x = c + 8 * r;
        if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
            for (int i = 1; i < 8; i++)
                x[i] = x[0];
            continue;
        }
        TH_IDCT_PASS(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], 0u, x[0], x[1], x[2],
                     x[3], x[4], x[5], x[6], x[7]);
    }
    uint32_t y[8][8];
    for (int i = 0; i < 8; i++) {
        TH_IDCT_PASS(c[i], c[8 + i], c[16 + i], c[24 + i], c[32 + i], c[40 + i], c[48 + i],
                     c[56 + i], 0x80800u, y[0][i], y[1][i], y[2][i], y[3][i], y[4][i], y[5][i],
                     y[6][i], y[7][i]);
    }
    for (int r = 0; r < 8; r++)
        for (int i = 0; i < 8; i++)
            out[r * stride + i] = ClampSample(y[r][i]);
}

// Decodes one block (T.81 F.2.2) into samples; false when its bits are not in the buffer.
bool DecodeBlockFast(BitReader& r, int dcId, int acId, int32_t* predictor, const uint32_t* quant,
                     uint8_t* out, int stride)
{
    const JpegDecoderState& d = DecoderState;
    alignas(32) uint32_t coef[64];
    std::memset(coef, 0, sizeof coef);

    int s = DecodeSymbol(r, d.DcSearch[dcId], d.DcSymbols[dcId]);
    if (s == -2)
        return false;
    if (s < 0 || s > 16)
        s = 0; // as the plain DecodeBlock: a miss or an unreadable size is a difference of 0
    int32_t diff = 0;
    if (s && !ReadExtended(r, s, &diff))
        return false;
    uint32_t dc = uint32_t(*predictor) + uint32_t(diff);
    *predictor = int32_t(dc);
    coef[0] = dc * quant[0];

    const JpegHuffmanSearch& ac = d.AcSearch[acId];
    const uint8_t* acSymbols = d.AcSymbols[acId];
    int k = 1, rowsUsed = 1;
    bool acPresent = false;
    while (k < 64) {
        int rs = DecodeSymbol(r, ac, acSymbols);
        if (rs == -2)
            return false;
        if (rs < 0)
            break;
        if (rs == 0xF0) {
            k += 16;
            continue;
        }
        int run = rs >> 4, size = rs & 15;
        k += run;
        if (k > 63 || size == 0)
            break;
        int32_t v;
        if (!ReadExtended(r, size, &v))
            return false;
        int natural = d.Zigzag[k];
        coef[natural] = uint32_t(v) * quant[natural];
        acPresent = true;
        if ((natural >> 3) + 1 > rowsUsed)
            rowsUsed = (natural >> 3) + 1;
        k++;
    }

    if (!acPresent) {
        uint8_t sample = ClampSample(coef[0] + 0x80800u);
        for (int y = 0; y < 8; y++)
            std::memset(out + y * stride, sample, 8);
        return true;
    }
    IdctToSamples(coef, rowsUsed, out, stride);
    return true;
}

struct ColourTables {
    int16_t R[256], G[256 * 2], B[256]; // G: [cr] then [256 + cb]
};

ColourTables MakeColourTables()
{
    ColourTables t{};
    const JpegDecoderState& d = DecoderState;
    for (int i = 0; i < 256; i++) {
        int32_t c = i - 128;
        t.R[i] = int16_t((d.CrToR * c) >> 16);
        t.G[i] = int16_t((d.CrToG * c) >> 16);
        t.G[256 + i] = int16_t((d.CbToG * c) >> 16);
        t.B[i] = int16_t((d.CbToB * c) >> 16);
    }
    return t;
}

const ColourTables Colour = MakeColourTables();

inline uint32_t Clamp255(int32_t v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); }

__attribute__((target_clones("avx2", "default")))
void ConvertMcu(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, uint32_t* out,
                uint32_t rowLength)
{
    int16_t rOff[64], gOff[64], bOff[64];
    for (int i = 0; i < 64; i++) {
        rOff[i] = Colour.R[cr[i]];
        gOff[i] = int16_t(Colour.G[cr[i]] + Colour.G[256 + cb[i]]);
        bOff[i] = Colour.B[cb[i]];
    }
    for (int y = 0; y < 16; y++) {
        const uint8_t* l = luma + 16 * y;
        const int16_t* ro = rOff + 8 * (y / 2);
        const int16_t* go = gOff + 8 * (y / 2);
        const int16_t* bo = bOff + 8 * (y / 2);
        uint32_t* o = out + size_t(y) * rowLength;
        for (int x = 0; x < 16; x++) {
            int32_t v = l[x];
            o[x] = Clamp255(v + ro[x / 2]) << 16 | Clamp255(v - go[x / 2]) << 8 |
                   Clamp255(v + bo[x / 2]);
        }
    }
}

bool DecodeMcuFast(BitReader& r, uint32_t* out, uint32_t rowLength)
{
    JpegDecoderState& d = DecoderState;
    alignas(32) uint8_t luma[256], cb[64], cr[64];
    int yDc = int(d.ComponentTables[0] >> 8 & 0xFF), yAc = int(d.ComponentTables[0] & 0xFF);
    for (int k = 0; k < 4; k++)
        if (!DecodeBlockFast(r, yDc, yAc, &d.DcPredY, d.QuantTables[0],
                             luma + 128 * (k / 2) + 8 * (k % 2), 16))
            return false;
    if (!DecodeBlockFast(r, int(d.ComponentTables[1] >> 8 & 0xFF),
                         int(d.ComponentTables[1] & 0xFF), &d.DcPredCb, d.QuantTables[1], cb, 8))
        return false;
    if (!DecodeBlockFast(r, int(d.ComponentTables[2] >> 8 & 0xFF),
                         int(d.ComponentTables[2] & 0xFF), &d.DcPredCr, d.QuantTables[1], cr, 8))
        return false;
    ConvertMcu(luma, cb, cr, out, rowLength);
    return true;
}

} // namespace

void DecodeScan()
{
    JpegDecoderState& d = DecoderState;
    if (Jpeg_UseReferenceScan) {
        for (d.BlockRow = 0; d.BlockRow != d.BlockRows; d.BlockRow += 2)
            for (d.BlockCol = 0; d.BlockCol != d.BlockCols; d.BlockCol += 2)
                DecodeMcu(d.BlockCol, d.BlockRow, d.RowLength);
        return;
    }
    BitReader r{};
    r.Next = d.Cursor;
    r.End = d.End;
    for (d.BlockRow = 0; d.BlockRow != d.BlockRows; d.BlockRow += 2) {
        for (d.BlockCol = 0; d.BlockCol != d.BlockCols; d.BlockCol += 2) {
            const uint8_t* cursor;
            uint8_t bitPos;
            ReaderPosition(r, &cursor, &bitPos);
            int32_t predY = d.DcPredY, predCb = d.DcPredCb, predCr = d.DcPredCr;
            uint32_t* out = d.PixelBuffer + size_t(8 * d.BlockRow) * d.RowLength + 8 * d.BlockCol;
            if (DecodeMcuFast(r, out, d.RowLength))
                continue;
            // The MCU needs bits behind a 0xFF that is not followed by 0x00: from here on the
            // plain routines decode, from this MCU's first bit.
            d.Cursor = cursor;
            d.BitPos = bitPos;
            d.DcPredY = predY;
            d.DcPredCb = predCb;
            d.DcPredCr = predCr;
            for (;;) {
                DecodeMcu(d.BlockCol, d.BlockRow, d.RowLength);
                d.BlockCol += 2;
                if (d.BlockCol == d.BlockCols) {
                    d.BlockCol = 0;
                    d.BlockRow += 2;
                    if (d.BlockRow == d.BlockRows)
                        return;
                }
            }
        }
    }
    ReaderPosition(r, &d.Cursor, &d.BitPos);
}
