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
//  - AC tables also get a lookup that gives code, run and EXTENDed value in one step when the
//    code and its value bits fit the lookup together and the run stays inside the block.
//  - Coefficients are dequantised as they are stored, transposed, so that the row pass runs
//    with one row per 32-bit lane (eight rows at once), then a transpose, then the column pass
//    with one column per lane. m(K, x) is computed per lane as K * (x >> 6) + (K * (x & 63) >> 6),
//    which equals the low 32 bits of the 64-bit floor(K x / 64). A block with only a DC value
//    is filled with its one sample (every pass output equals its first input then).
//  - Colour conversion takes each chroma sample's three offsets once per 2 x 2 pixels from
//    tables of the floored products, adds them to 16 luma samples at once and clamps with
//    saturating packs (SSE2); the transform's narrowing to bytes uses AVX2 where the CPU has it
//    (Jpeg_UsePortableStore makes the tests take the portable narrowing there too).
// Measured (tests/image/jpeg_decoder_bench.cpp, one thread, medians; the machine was shared):
// the 41 embedded pictures at about 400 MP/s against libjpeg-turbo's 440 MP/s without fancy
// upsampling (0.90) and 400 MP/s with it; the noisier encoded set of the same sides at 290
// against 300 MP/s. The plain routines alone make about 55 MP/s.
#include "image/decoder_state.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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
                if (s.Lookup[p] == 0) s.Lookup[p] = entry;
        }
    }
    if (!isAc) return;
    for (uint32_t p = 0; p < (1u << Jpeg_LookupBits); p++) {
        uint32_t entry = s.Lookup[p], length = entry >> 8, symbol = entry & 0xFF;
        uint32_t size = symbol & 15, total = length + size;
        s.AcStep[p] = 0;
        if (entry == 0 || size == 0 || total > uint32_t(Jpeg_LookupBits)) continue;
        uint32_t v = (p >> (uint32_t(Jpeg_LookupBits) - total)) & ((1u << size) - 1);
        s.AcStep[p] = uint32_t(Extend(v, int(size))) << 16 | (symbol >> 4) << 8 | total;
    }
}

namespace {

struct BitReader {
    uint64_t Acc;        // unconsumed bits, next bit in bit 63
    int Bits;            // number of valid bits in Acc
    const uint8_t* Next; // next byte to load
    const uint8_t* End;
    bool Stopped;            // loaded a 0xFF followed by a non-zero byte: nothing more loads
    uint32_t Loaded;         // bytes loaded so far
    const uint8_t* Ring[16]; // addresses of the last 16 loaded bytes (Acc holds at most 8)
};

// Loads bytes until the buffer holds more than 56 bits (or loading has stopped).
inline void RefillBytewise(BitReader& r)
{
    while (r.Bits <= 56 && !r.Stopped) {
        const uint8_t* p = r.Next;
        uint32_t left = uint32_t(r.End - p);
        uint8_t b = left ? *p : 0;
        r.Ring[r.Loaded++ & 15] = p;
        if (b == 0xFF) {
            uint8_t after = left > 1 ? p[1] : 0;
            r.Next = p + (left < 2 ? left : 2);
            if (after != 0) r.Stopped = true;
        } else {
            r.Next = p + (left ? 1 : 0);
        }
        r.Acc |= uint64_t(b) << (56 - r.Bits);
        r.Bits += 8;
    }
}

// The common case: the next eight bytes lie in the stream and hold no 0xFF, so as many
// whole bytes as fit go in at once.
inline void Refill(BitReader& r)
{
    if (!r.Stopped && r.End - r.Next >= 8) {
        uint64_t word;
        std::memcpy(&word, r.Next, 8);
        uint64_t inverted = ~word; // a 0xFF byte is a zero byte here
        if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
            int count = (64 - r.Bits) >> 3;
            uint64_t bytes = __builtin_bswap64(word); // first byte most significant
            r.Acc |= (bytes >> r.Bits) & (~0ull << ((64 - r.Bits) & 7));
            for (int i = 0; i < count; i++) r.Ring[(r.Loaded + uint32_t(i)) & 15] = r.Next + i;
            r.Loaded += uint32_t(count);
            r.Next += count;
            r.Bits += 8 * count;
            return;
        }
    }
    RefillBytewise(r);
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
    if (r.Bits < 16) Refill(r);
    uint32_t entry = s.Lookup[r.Acc >> (64 - Jpeg_LookupBits)];
    if (entry) {
        int length = int(entry >> 8);
        if (length > r.Bits) return -2;
        Consume(r, length);
        return int(entry & 0xFF);
    }
    uint32_t window = uint32_t(r.Acc >> 48);
    for (int length = Jpeg_LookupBits + 1; length <= 16; length++) {
        uint32_t offset = uint16_t((window >> (16 - length)) - s.Base[length]);
        if (offset < s.Count[length]) {
            if (length > r.Bits) return -2;
            Consume(r, length);
            return symbols[s.First[length] + offset];
        }
    }
    if (r.Bits < 16) return -2;
    Consume(r, 16);
    return -1;
}

// Reads n (1..16) bits as EXTEND(v, n); false when they are not in the buffer.
inline bool ReadExtended(BitReader& r, int n, int32_t* value)
{
    if (r.Bits < n) {
        Refill(r);
        if (r.Bits < n) return false;
    }
    int32_t v = int32_t(r.Acc >> (64 - n));
    Consume(r, n);
    *value = v < (1 << (n - 1)) ? v - ((1 << n) - 1) : v;
    return true;
}

inline uint8_t ClampSample(uint32_t y)
{
    int32_t v = int32_t(y) >> 12;
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The lane helpers are always inlined, so no vector crosses a call: the compilers' word that
// a 32-byte vector argument "changes the ABI" without AVX does not apply. The pragma quiets
// clang's warning; GCC's note ignores it, so the build passes -Wno-psabi for this file.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef uint32_t Lanes __attribute__((vector_size(32)));
typedef int32_t SignedLanes __attribute__((vector_size(32)));

__attribute__((always_inline)) inline Lanes MulK(uint32_t k, Lanes x)
{
    return k * Lanes(SignedLanes(x) >> 6) + ((k * (x & 63)) >> 6);
}

// The pass of jpeg_blocks.cpp on eight blocks' worth of lanes at once.
__attribute__((always_inline)) inline void IdctPassLanes(Lanes* x, uint32_t b)
{
    Lanes z11 = x[1] + x[7], z12 = x[1] - x[7], z13 = x[5] + x[3], z10 = x[5] - x[3];
    Lanes s = z11 + z13, d = MulK(45, z11 - z13);
    Lanes u1 = MulK(34, z12), u2 = MulK(83, z10);
    Lanes p = u1 - u2, h = MulK(45, u1 + u2);
    Lanes o0 = s + p + h, o1 = p + h + d, o2 = d + h, o3 = h;
    Lanes e0 = x[0] + x[4] + b, e1 = x[0] - x[4] + b;
    Lanes t = MulK(45, x[2] - x[6]);
    Lanes e3 = x[2] + x[6] + t;
    Lanes a0 = e0 + e3, a3 = e0 - e3, a1 = e1 + t, a2 = e1 - t;
    x[0] = a0 + o0;
    x[7] = a0 - o0;
    x[1] = a1 + o1;
    x[6] = a1 - o1;
    x[2] = a2 + o2;
    x[5] = a2 - o2;
    x[3] = a3 + o3;
    x[4] = a3 - o3;
}

__attribute__((always_inline)) inline void Transpose(Lanes* r)
{
    Lanes t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int i = 0; i < 4; i++) {
        r[i] = __builtin_shufflevector(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[i + 4] = __builtin_shufflevector(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// Transform of a dequantised block held transposed (entry u x 8 + v holds frequency u, v):
// the row pass runs with one row per lane, a transpose, then the column pass with one column
// per lane. Leaves the eight output rows, before the shift and clamp, in x.
__attribute__((always_inline)) inline void IdctLanes(const uint32_t* transposed, Lanes* x)
{
    std::memcpy(x, transposed, 8 * sizeof(Lanes));
    IdctPassLanes(x, 0);
    Transpose(x);
    IdctPassLanes(x, 0x80800);
}

#if defined(__x86_64__) || defined(__i386__)
// With AVX2: the lanes are single registers, and the shift, clamp and narrowing to bytes is a
// handful of instructions per four rows (vector extensions narrow lane by lane).
__attribute__((target("avx2"))) void IdctToSamplesAvx2(const uint32_t* transposed, uint8_t* out,
                                                       int stride)
{
    Lanes x[8];
    IdctLanes(transposed, x);
    const __m256i max = _mm256_set1_epi32(255), order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (int k = 0; k < 8; k += 4) {
        __m256i r[4];
        for (int i = 0; i < 4; i++) {
            __m256i v;
            std::memcpy(&v, &x[k + i], sizeof v);
            r[i] = _mm256_min_epi32(_mm256_srai_epi32(v, 12), max); // below 0: the packs clamp
        }
        __m256i bytes =
            _mm256_packus_epi16(_mm256_packus_epi32(r[0], r[1]), _mm256_packus_epi32(r[2], r[3]));
        bytes = _mm256_permutevar8x32_epi32(bytes, order); // rows k..k+3, 8 bytes each
        __m128i lo = _mm256_castsi256_si128(bytes), hi = _mm256_extracti128_si256(bytes, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k * stride), lo);
        _mm_storeh_pd(reinterpret_cast<double*>(out + (k + 1) * stride), _mm_castsi128_pd(lo));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (k + 2) * stride), hi);
        _mm_storeh_pd(reinterpret_cast<double*>(out + (k + 3) * stride), _mm_castsi128_pd(hi));
    }
}
#else
void IdctToSamplesAvx2(const uint32_t*, uint8_t*, int) {}
#endif

// Whether the CPU has AVX2: set by PrepareScanDecoder on the first scan.
bool Has_Avx2 = false;
// Whether this scan stores samples with AVX2: Has_Avx2 unless Jpeg_UsePortableStore is set.
bool Store_Avx2 = false;

void IdctToSamplesPortable(const uint32_t* transposed, uint8_t* out, int stride)
{
    Lanes x[8];
    IdctLanes(transposed, x);
    for (int k = 0; k < 8; k++)
        for (int c = 0; c < 8; c++) out[k * stride + c] = ClampSample(x[k][c]);
}

inline void IdctToSamples(const uint32_t* transposed, uint8_t* out, int stride)
{
    if (Store_Avx2)
        IdctToSamplesAvx2(transposed, out, stride);
    else
        IdctToSamplesPortable(transposed, out, stride);
}

// Decodes one block (T.81 F.2.2) into samples; false when its bits are not in the buffer.
bool DecodeBlockFast(BitReader& r, int dcId, int acId, int32_t* predictor, const uint32_t* quant,
                     uint8_t* out, int stride)
{
    const JpegDecoderState& d = DecoderState;
    alignas(32) uint32_t coef[64];
    const Lanes zero = {};
    for (int i = 0; i < 8; i++) // eight vector stores; a memset here became "rep stos", slow
        std::memcpy(coef + 8 * i, &zero, sizeof zero); // for 256 bytes (10% of the decode)

    int s = DecodeSymbol(r, d.DcSearch[dcId], d.DcSymbols[dcId]);
    if (s == -2) return false;
    if (s < 0 || s > 16)
        s = 0; // as the plain DecodeBlock: a miss or an unreadable size is a difference of 0
    int32_t diff = 0;
    if (s && !ReadExtended(r, s, &diff)) return false;
    uint32_t dc = uint32_t(*predictor) + uint32_t(diff);
    *predictor = int32_t(dc);
    coef[0] = dc * quant[0];

    const JpegHuffmanSearch& ac = d.AcSearch[acId];
    const uint8_t* acSymbols = d.AcSymbols[acId];
    int k = 1;
    bool acPresent = false;
    while (k < 64) {
        if (r.Bits < 32) Refill(r);
        // Code and value from one lookup, when both are in the buffer and the run stays
        // inside the block (else the step below decides, as the plain routine does).
        uint32_t step = ac.AcStep[r.Acc >> (64 - Jpeg_LookupBits)];
        if (step != 0) {
            int total = int(step & 31), run = int(step >> 8 & 15);
            if (total <= r.Bits && k + run <= 63) {
                Consume(r, total);
                k += run;
                int natural = d.Zigzag[k];
                coef[(natural & 7) << 3 | natural >> 3] =
                    uint32_t(int32_t(step) >> 16) * quant[natural];
                acPresent = true;
                k++;
                continue;
            }
        }
        int rs = DecodeSymbol(r, ac, acSymbols);
        if (rs == -2) return false;
        if (rs < 0) break;
        if (rs == 0xF0) {
            k += 16;
            continue;
        }
        int run = rs >> 4, size = rs & 15;
        k += run;
        if (k > 63 || size == 0) break;
        int32_t v;
        if (!ReadExtended(r, size, &v)) return false;
        int natural = d.Zigzag[k];
        coef[(natural & 7) << 3 | natural >> 3] = uint32_t(v) * quant[natural]; // transposed
        acPresent = true;
        k++;
    }

    if (!acPresent) {
        uint8_t sample = ClampSample(coef[0] + 0x80800u);
        for (int y = 0; y < 8; y++) std::memset(out + y * stride, sample, 8);
        return true;
    }
    IdctToSamples(coef, out, stride);
    return true;
}

struct ColourTables {
    int16_t R[256], G[256 * 2], B[256]; // G: [cr] then [256 + cb]
};

// The floored colour products of every chroma sample: set by PrepareScanDecoder on the
// first scan.
ColourTables Colour;

// The CPU test and the colour tables, made on the first scan rather than while the program's
// statics start: a decode may come before this file's statics are initialised (another
// file's static initialiser), and the CPU test needs the runtime's CPU record filled first.
void PrepareScanDecoder()
{
    static bool prepared = false;
    if (prepared) return;
    Has_Avx2 = CpuHasAvx2();
    const JpegDecoderState& d = DecoderState;
    for (int i = 0; i < 256; i++) {
        int32_t c = i - 128;
        Colour.R[i] = int16_t((d.CrToR * c) >> 16);
        Colour.G[i] = int16_t((d.CrToG * c) >> 16);
        Colour.G[256 + i] = int16_t((d.CbToG * c) >> 16);
        Colour.B[i] = int16_t((d.CbToB * c) >> 16);
    }
    prepared = true;
}

#if defined(__SSE2__)
// 16 pixels of one row: luma bytes, and the eight chroma offsets of the row's chroma samples
// (each covers two pixels). Sums in 16 bits (no overflow: |offset| <= 227), clamped to 0..255
// by the unsigned saturating pack, then interleaved to B, G, R, 0.
inline void ConvertRow(const uint8_t* luma, __m128i ro, __m128i go, __m128i bo, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
    __m128i yLo = _mm_unpacklo_epi8(y, zero), yHi = _mm_unpackhi_epi8(y, zero);
    __m128i r = _mm_packus_epi16(_mm_add_epi16(yLo, _mm_unpacklo_epi16(ro, ro)),
                                 _mm_add_epi16(yHi, _mm_unpackhi_epi16(ro, ro)));
    __m128i g = _mm_packus_epi16(_mm_sub_epi16(yLo, _mm_unpacklo_epi16(go, go)),
                                 _mm_sub_epi16(yHi, _mm_unpackhi_epi16(go, go)));
    __m128i b = _mm_packus_epi16(_mm_add_epi16(yLo, _mm_unpacklo_epi16(bo, bo)),
                                 _mm_add_epi16(yHi, _mm_unpackhi_epi16(bo, bo)));
    __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
    __m128i r0Lo = _mm_unpacklo_epi8(r, zero), r0Hi = _mm_unpackhi_epi8(r, zero);
    __m128i* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, r0Lo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, r0Lo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, r0Hi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, r0Hi));
}
#endif

void ConvertMcu(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, uint32_t* out,
                uint32_t rowLength)
{
    alignas(16) int16_t rOff[64], gOff[64], bOff[64];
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
#if defined(__SSE2__)
        ConvertRow(l, _mm_load_si128(reinterpret_cast<const __m128i*>(ro)),
                   _mm_load_si128(reinterpret_cast<const __m128i*>(go)),
                   _mm_load_si128(reinterpret_cast<const __m128i*>(bo)), o);
#else
        auto Clamp255 = [](int32_t v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
        for (int x = 0; x < 16; x++) {
            int32_t v = l[x];
            o[x] = Clamp255(v + ro[x / 2]) << 16 | Clamp255(v - go[x / 2]) << 8 |
                   Clamp255(v + bo[x / 2]);
        }
#endif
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
    if (!DecodeBlockFast(r, int(d.ComponentTables[1] >> 8 & 0xFF), int(d.ComponentTables[1] & 0xFF),
                         &d.DcPredCb, d.QuantTables[1], cb, 8))
        return false;
    if (!DecodeBlockFast(r, int(d.ComponentTables[2] >> 8 & 0xFF), int(d.ComponentTables[2] & 0xFF),
                         &d.DcPredCr, d.QuantTables[1], cr, 8))
        return false;
    ConvertMcu(luma, cb, cr, out, rowLength);
    return true;
}

} // namespace

bool Jpeg_UsePortableStore = false;

bool CpuHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void DecodeScan()
{
    JpegDecoderState& d = DecoderState;
    if (Jpeg_UseReferenceScan) {
        for (d.BlockRow = 0; d.BlockRow != d.BlockRows; d.BlockRow += 2)
            for (d.BlockCol = 0; d.BlockCol != d.BlockCols; d.BlockCol += 2)
                DecodeMcu(d.BlockCol, d.BlockRow, d.RowLength);
        return;
    }
    PrepareScanDecoder();
    Store_Avx2 = Has_Avx2 && !Jpeg_UsePortableStore;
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
            if (DecodeMcuFast(r, out, d.RowLength)) continue;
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
                    if (d.BlockRow == d.BlockRows) return;
                }
            }
        }
    }
    ReaderPosition(r, &d.Cursor, &d.BitPos);
}
