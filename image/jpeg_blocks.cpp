// jpeg_blocks.cpp -- entropy decoding and block reconstruction, the plain form.
//
// These routines are the definition of the decoder's output: bit reader, Huffman search,
// block decoding (T.81 F.2.2), dequantisation with scaled tables, the 6-bit fixed-point
// inverse DCT, chroma doubling and colour conversion. jpeg_scan.cpp does the same steps with
// a bit buffer and lookup tables for speed; the tests decode whole streams both ways and
// require identical pixels and an identical end position.
//
// Scope: three components, 4:2:0, one interleaved baseline scan, no restart intervals.
// Reads stay inside [source, End): a byte at or past End reads as 0 and Cursor never moves
// past End.
#include "image/decoder_state.h"

#include <cstddef>

// Filled in by the compiler (constinit: every field zero, then the constant tables), so the
// record holds its tables before anything runs, a decode made while the program's statics are
// still being initialised included; no initialiser of its own runs later and overwrites it.
constinit JpegDecoderState DecoderState{};

bool Jpeg_UseReferenceScan = false;

// The byte `ahead` bytes past p (p <= End), or 0 past the end of the stream.
static inline uint8_t StreamByte(const uint8_t* p, uint32_t ahead)
{
    return ahead < uint32_t(DecoderState.End - p) ? p[ahead] : 0;
}

// Window: the next four data bytes from Cursor, stuffed 0x00 after 0xFF passed over, first
// byte most significant. A byte after 0xFF that is not 0x00 is an ordinary data byte here
// (markers are not recognised inside the entropy-coded data). Cursor does not move.
static uint32_t BuildWindow()
{
    const uint8_t* p = DecoderState.Cursor;
    uint32_t i = 0, window = 0;
    for (int n = 0; n < 4; n++) {
        uint8_t b = StreamByte(p, i++);
        if (b == 0xFF && StreamByte(p, i) == 0) i++;
        window = window << 8 | b;
    }
    return window;
}

// Moves past n bits: whole bytes leave Cursor, and the byte after a consumed 0xFF is passed
// over whatever its value. Cursor stops at End.
static void AdvanceBits(int n)
{
    uint32_t pos = DecoderState.BitPos + uint32_t(n);
    while (pos >= 8) {
        pos -= 8;
        const uint8_t* p = DecoderState.Cursor;
        uint32_t step = StreamByte(p, 0) == 0xFF ? 2 : 1;
        uint32_t left = uint32_t(DecoderState.End - p);
        DecoderState.Cursor = p + (step < left ? step : left);
    }
    DecoderState.BitPos = uint8_t(pos);
}

uint32_t ReadBits(int n)
{
    if (n == 0) return 0;
    uint32_t bits = (BuildWindow() << DecoderState.BitPos) >> (32 - n);
    AdvanceBits(n);
    return bits;
}

int DecodeHuffmanSymbol(int id, int isAc)
{
    const uint8_t* lengths = isAc ? DecoderState.AcLengths[id] : DecoderState.DcLengths[id];
    const uint16_t* codes = isAc ? DecoderState.AcCodes[id] : DecoderState.DcCodes[id];
    const uint8_t* symbols = isAc ? DecoderState.AcSymbols[id] : DecoderState.DcSymbols[id];
    uint32_t window = BuildWindow() << DecoderState.BitPos;
    int l0 = lengths[0];
    uint32_t c = l0 > 1 ? window >> (32 - (l0 - 1)) : 0;
    uint32_t position = 0;
    for (int length = l0; length <= 16; length++) {
        c = 2 * c + ((window >> (32 - length)) & 1);
        uint32_t count = lengths[length - l0 + 1];
        for (uint32_t i = 0; i < count; i++, position++) {
            if (codes[position] == c) {
                AdvanceBits(length);
                return symbols[position];
            }
        }
    }
    AdvanceBits(16); // a miss consumes 16 bits
    return -1;
}

int32_t Extend(uint32_t v, int s)
{
    if (s == 0) return 0;
    int32_t value = int32_t(v & 0xFFFF);
    return value < (1 << (s - 1)) ? value - ((1 << s) - 1) : value;
}

void DezigzagBlock()
{
    for (int i = 0; i < 64; i++) DecoderState.ReorderBuffer[i] = DecoderState.CoefBlock[i];
    for (int i = 0; i < 64; i++)
        DecoderState.CoefBlock[DecoderState.Zigzag[i]] = DecoderState.ReorderBuffer[i];
}

void DecodeBlock(int quantIndex, uint32_t tables)
{
    int32_t* coef = DecoderState.CoefBlock;
    int acId = int(tables & 0xFF), dcId = int((tables >> 8) & 0xFF);
    for (int i = 1; i < 64; i++) coef[i] = 0;

    // DC. A Huffman miss (the code matched nothing after 16 bits were consumed) counts as a
    // difference of 0: the block keeps its predictor, and the scan goes on. A DC size above
    // 16 (a symbol no 8-bit baseline table holds) cannot be read in one window; it too counts
    // as size 0 and reads no bits.
    int s = DecodeHuffmanSymbol(dcId, 0);
    if (s < 0 || s > 16) s = 0;
    coef[0] = int32_t(uint32_t(coef[0]) + uint32_t(Extend(ReadBits(s), s)));
    DecoderState.BlockDc = coef[0];

    // AC (T.81 F.2.2.2, Figure F.13). Nothing is stored past zigzag position 63.
    int k = 1, r = 63;
    for (;;) {
        int rs = DecodeHuffmanSymbol(acId, 1);
        if (rs < 0) break; // a miss ends the block as EOB would; its 16 bits stay consumed
        if (rs == 0xF0) {  // ZRL
            k += 16;
            r -= 16;
            if (r <= 0) break;
            continue;
        }
        int run = rs >> 4, size = rs & 15;
        bool passedEnd = false;
        for (int i = 0; i < run; i++) {
            k++;
            if (--r == 0) {
                passedEnd = true; // the symbol's coefficient is dropped, its bits unread
                break;
            }
        }
        if (passedEnd || size == 0)
            break; // EOB, or a run with size 0 that ends the block once counted
        coef[k] = Extend(ReadBits(size), size);
        k++;
        if (--r == 0) break; // position 63 filled: no EOB follows
    }

    DezigzagBlock();
    const uint32_t* quant = DecoderState.QuantTables[quantIndex];
    for (int j = 0; j < 64; j++)
        coef[j] = int32_t(uint32_t(coef[j]) * quant[j]); // low 32 bits of the product
    InverseDctBlock(coef);
}

// m(K, x) = floor(K x / 64): product at 64 bits, arithmetic shift, low 32 bits.
static inline uint32_t MulK(int32_t k, uint32_t x)
{
    return uint32_t((int64_t(k) * int32_t(x)) >> 6);
}

// One pass of the transform over x[0], x[stride], ... x[7 stride] with bias b. Arithmetic is
// on 32 bits with wrapping sums (done unsigned).
static void IdctPass(int32_t* x, int stride, uint32_t b)
{
    const int32_t k1 = DecoderState.IdctK1, k2 = DecoderState.IdctK2, k3 = DecoderState.IdctK3;
    uint32_t x0 = uint32_t(x[0]), x1 = uint32_t(x[stride]), x2 = uint32_t(x[2 * stride]),
             x3 = uint32_t(x[3 * stride]), x4 = uint32_t(x[4 * stride]),
             x5 = uint32_t(x[5 * stride]), x6 = uint32_t(x[6 * stride]),
             x7 = uint32_t(x[7 * stride]);
    // Odd part.
    uint32_t z11 = x1 + x7, z12 = x1 - x7, z13 = x5 + x3, z10 = x5 - x3;
    uint32_t s = z11 + z13;
    uint32_t d = MulK(k1, z11 - z13);
    uint32_t u1 = MulK(k2, z12), u2 = MulK(k3, z10);
    uint32_t p = u1 - u2;
    uint32_t h = MulK(k1, u1 + u2);
    uint32_t o0 = s + p + h, o1 = p + h + d, o2 = d + h, o3 = h;
    // Even part.
    uint32_t e0 = x0 + x4 + b, e1 = x0 - x4 + b;
    uint32_t t = MulK(k1, x2 - x6);
    uint32_t e3 = x2 + x6 + t;
    uint32_t a0 = e0 + e3, a3 = e0 - e3, a1 = e1 + t, a2 = e1 - t;
    x[0] = int32_t(a0 + o0);
    x[7 * stride] = int32_t(a0 - o0);
    x[stride] = int32_t(a1 + o1);
    x[6 * stride] = int32_t(a1 - o1);
    x[2 * stride] = int32_t(a2 + o2);
    x[5 * stride] = int32_t(a2 - o2);
    x[3 * stride] = int32_t(a3 + o3);
    x[4 * stride] = int32_t(a3 - o3);
}

void InverseDctBlock(int32_t* block)
{
    for (int r = 0; r < 8; r++) IdctPass(block + 8 * r, 1, 0);
    for (int c = 0; c < 8; c++)
        IdctPass(block + c, 8, 0x80800); // 128 x 4096 level shift + 2048 rounding
    for (int i = 0; i < 64; i++) {
        int32_t y = block[i] >> 12;
        block[i] = y < 0 ? 0 : y > 255 ? 255 : y;
    }
}

void ScaleQuantTables()
{
    for (int t = 0; t < 2; t++) {
        uint32_t* table = DecoderState.QuantTables[t];
        for (int j = 0; j < 64; j++)
            table[j] = uint32_t((uint64_t(table[j]) * DecoderState.DequantScale[j]) >> 8);
    }
}

// Nearest-neighbour doubling of an 8 x 8 chroma block into four 8 x 8 blocks: block k is
// quadrant k of the source, each sample repeated into a 2 x 2 square.
void DoubleChromaBlock(const int32_t* source, int32_t (*plane)[64])
{
    for (int k = 0; k < 4; k++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                plane[k][y * 8 + x] = source[(4 * (k / 2) + y / 2) * 8 + 4 * (k % 2) + x / 2];
}

void DecodeMcu(uint32_t blockCol, uint32_t blockRow, uint32_t rowLength)
{
    JpegDecoderState& d = DecoderState;
    for (int k = 0; k < 4; k++) {
        d.CoefBlock[0] = d.DcPredY;
        DecodeBlock(0, d.ComponentTables[0]);
        d.DcPredY = d.BlockDc;
        for (int i = 0; i < 64; i++) d.LumaBlocks[k][i] = d.CoefBlock[i];
    }
    d.CoefBlock[0] = d.DcPredCb;
    DecodeBlock(1, d.ComponentTables[1]);
    d.DcPredCb = d.BlockDc;
    DoubleChromaBlock(d.CoefBlock, d.CbPlane);
    d.CoefBlock[0] = d.DcPredCr;
    DecodeBlock(1, d.ComponentTables[2]);
    d.DcPredCr = d.BlockDc;
    DoubleChromaBlock(d.CoefBlock, d.CrPlane);
    for (int k = 0; k < 4; k++) {
        uint32_t row = 8 * blockRow + 8 * uint32_t(k / 2), col = 8 * blockCol + 8 * uint32_t(k % 2);
        ConvertBlockToPixels(k, d.PixelBuffer + size_t(row) * rowLength + col, rowLength);
    }
}

static inline int32_t Clamp255(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void ConvertBlockToPixels(int k, uint32_t* destination, uint32_t rowLength)
{
    const JpegDecoderState& d = DecoderState;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            int32_t luma = d.LumaBlocks[k][y * 8 + x];
            int32_t cb = d.CbPlane[k][y * 8 + x] - 128, cr = d.CrPlane[k][y * 8 + x] - 128;
            // Each product floored on its own (arithmetic shift) before the sums.
            int32_t r = luma + ((d.CrToR * cr) >> 16);
            int32_t g = luma - (((d.CrToG * cr) >> 16) + ((d.CbToG * cb) >> 16));
            int32_t b = luma + ((d.CbToB * cb) >> 16);
            destination[size_t(y) * rowLength + x] =
                uint32_t(Clamp255(r)) << 16 | uint32_t(Clamp255(g)) << 8 | uint32_t(Clamp255(b));
        }
    }
}
