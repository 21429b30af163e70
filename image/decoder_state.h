// decoder_state.h -- the JPEG decoder's one record of state and its lower layer.
//
// Shared by the stream parser (jpeg_decoder.cpp) and the entropy/block layer
// (jpeg_blocks.cpp, the plain code-by-code form; jpeg_scan.cpp, the same steps with lookup
// tables and a bit buffer). One record, so one decode at a time; not re-entrant.
//
// Everything is integer arithmetic. The MCU layout is fixed: three components, 4:2:0
// (four Y blocks, one Cb, one Cr per 16 x 16 MCU), one interleaved baseline scan without
// restart intervals (ITU-T T.81 A.2.3, F.1.2).
#pragma once

#include <cstddef>
#include <cstdint>

// Fast Huffman lookup: the first Jpeg_LookupBits bits of the stream index a table whose
// entry gives the code length and symbol of every code that short (0 = look further).
constexpr int Jpeg_LookupBits = 10;

// The search of one Huffman table, per code length, in the canonical form that the code list
// holds (T.81 Annex C): the codes of length L are Base[L], Base[L] + 1, ... (as u16), Count[L]
// of them, starting at position First[L] of the code and symbol lists.
struct JpegHuffmanSearch {
    uint16_t Base[17];
    uint16_t Count[17];
    uint16_t First[17];
    uint16_t Lookup[1 << Jpeg_LookupBits]; // length << 8 | symbol, 0 when no code that short
    // AC tables only: for a code and its value bits that fit the lookup together, the whole
    // step at once: EXTEND value << 16 | run << 8 | code length + size; 0 otherwise (EOB,
    // ZRL, runs with size 0, or too long).
    uint32_t AcStep[1 << Jpeg_LookupBits];
};

struct JpegDecoderState {
    // Constant tables and the seven constants of the transform and the colour conversion.
    // Zigzag position -> natural (row-major) index: T.81 Figure A.6.
    uint8_t Zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                          12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                          35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                          58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    // round(131072 x s(u) x s(v)) at v x 8 + u, s(0) = 1, s(k) = 1 / (sqrt(2) cos(k pi / 16)),
    // computed offline (the decoder uses no floating point); a unit test recomputes it.
    // Kept by hand at eight entries a row:
    // clang-format off
    uint32_t DequantScale[64] = {
        131072,  94498,   100318,  111468,  131072,  166823,  242189,  475072,
        94498,   68129,   72325,   80364,   94498,   120273,  174609,  342508,
        100318,  72325,   76780,   85314,   100318,  127681,  185364,  363604,
        111468,  80364,   85314,   94795,   111468,  141871,  205965,  404015,
        131072,  94498,   100318,  111468,  131072,  166823,  242189,  475072,
        166823,  120273,  127681,  141871,  166823,  212325,  308249,  604652,
        242189,  174609,  185364,  205965,  242189,  308249,  447508,  877818,
        475072,  342508,  363604,  404015,  475072,  604652,  877818,  1721902};
    // clang-format on
    int32_t IdctK1 = 45;    // 1/sqrt(2) in 1/64
    int32_t IdctK2 = 34;    // sqrt(2) cos(3pi/8) in 1/64, truncated (not the rounded 35)
    int32_t IdctK3 = 83;    // sqrt(2) cos(pi/8) in 1/64, truncated (not the rounded 84)
    int32_t CrToR = 91881;  // 1.40199 in 1/65536
    int32_t CbToG = 22553;  // 0.34413 in 1/65536
    int32_t CrToG = 46799;  // 0.71410 in 1/65536
    int32_t CbToB = 116129; // 1.77199 in 1/65536

    uint32_t* PixelBuffer = nullptr; // RowLength x (8 x BlockRows) pixels of this decode, or null
    uint32_t ImageHeight;
    uint32_t ImageWidth;
    uint32_t RowLength; // pixels per row of PixelBuffer (padded width)
    uint32_t BlockRows; // 8-pixel block rows of the padded picture (even)
    uint32_t BlockCols; // 8-pixel block columns of the padded picture (even)

    uint32_t QuantMaxId;
    uint32_t* QuantTables[4]; // 64 entries in natural order; tables 0 and 1 scaled at SOS
    uint32_t AcMaxId;
    uint16_t* AcCodes[4];
    uint8_t* AcSymbols[4];
    uint8_t AcLengths[4][17]; // byte 0: shortest length L0; then counts of lengths L0..16
    uint32_t DcMaxId;
    uint16_t* DcCodes[4];
    uint8_t* DcSymbols[4];
    uint8_t DcLengths[4][17];
    uint32_t ComponentTables[3]; // per scan component: DC id << 8 | AC id

    uint32_t BlockRow;
    uint32_t BlockCol;
    uint8_t BitPos; // bits of the byte at Cursor already consumed, 0..7, from the MSB
    int32_t CoefBlock[64];
    int32_t LumaBlocks[4][64];
    int32_t CbPlane[4][64];
    int32_t CrPlane[4][64];
    int32_t DcPredY;
    int32_t DcPredCb;
    int32_t DcPredCr;
    int32_t BlockDc;
    int32_t ReorderBuffer[64];
    const uint8_t* Cursor; // read position; during the scan the byte holding the next bit

    // Beyond the record above: this implementation is given the stream's length.
    const uint8_t* End; // one past the last byte; reads at or past it see 0, Cursor stops here
    // Lookup form of each Huffman table, built at SOS for the tables the scan uses.
    JpegHuffmanSearch DcSearch[4];
    JpegHuffmanSearch AcSearch[4];
    // Where the scan's last bit left Cursor and BitPos (both scan decoders must agree).
    const uint8_t* ScanEndCursor;
    uint8_t ScanEndBitPos;
};

extern JpegDecoderState DecoderState;

// Test switch: when set, the scan is decoded by the plain code-by-code routines below
// (window rebuilt per read, list search per code) instead of the lookup/bit-buffer decoder.
// Both give the same pixels and leave Cursor/BitPos at the same place.
extern bool Jpeg_UseReferenceScan;
// Test switch: when set, the lookup decoder stores each transformed block's samples with the
// portable routine, the one a CPU without AVX2 runs, also on a CPU that has AVX2; read when
// a scan starts. Both stores give the same samples.
extern bool Jpeg_UsePortableStore;
// Whether this CPU has AVX2, so that the lookup decoder stores samples with it unless
// Jpeg_UsePortableStore is set. False on processors other than x86.
bool CpuHasAvx2();
// Test bound: the largest pixel buffer, in bytes, that a decode allocates. A frame whose buffer
// is larger ends the decode at SOS exactly as a failed allocation does. No bound by default;
// the fuzzer sets a low one, so that large frames take that path instead of using the memory.
extern uint64_t Jpeg_PixelBufferLimit;

// Lower layer (T.81 F.2.2): the routines of the plain form, in their calling order.
uint32_t ReadBits(int n);                  // next n (0..16) bits, MSB first
int DecodeHuffmanSymbol(int id, int isAc); // symbol 0..255, or -1 after consuming 16 bits
void DecodeBlock(int quantIndex, uint32_t tables);
void DezigzagBlock();
void ScaleQuantTables();
void DecodeMcu(uint32_t blockCol, uint32_t blockRow, uint32_t rowLength);
void ConvertBlockToPixels(int k, uint32_t* destination, uint32_t rowLength);
void InverseDctBlock(int32_t* block); // in place: coefficients -> clamped samples 0..255
int32_t Extend(uint32_t v, int s);    // T.81 F.2.2.1 EXTEND
// Nearest-neighbour doubling: block k of plane is quadrant k of source, samples as 2 x 2.
void DoubleChromaBlock(const int32_t* source, int32_t (*plane)[64]);

// Parser routines that fill the tables (jpeg_decoder.cpp). Each reads a segment from Cursor
// (at its length field) and returns false when the segment ends the decode.
bool ReadQuantTables();              // DQT: 8-bit tables, natural order
void DezigzagTable(uint32_t* table); // 64 entries, stream (zigzag) order -> natural order
bool ReadHuffmanTables();            // DHT: length record, code list, symbol list
void ReleaseDecoderTables();         // frees every table, empties the slots, zeroes the highest ids

// Lookup form of table id of the class (built from the code list's length record).
void BuildHuffmanSearch(int id, int isAc);
// Decodes the whole scan: BlockCols/2 x BlockRows/2 MCUs in raster order into PixelBuffer,
// from Cursor/BitPos and the predictors, leaving Cursor/BitPos behind the last bit used.
void DecodeScan();
