// jpeg_decoder.cpp -- the stream parser: markers, tables, the one scan, the picture.
//
// Scope: baseline sequential JFIF streams (ITU-T T.81 Annex B) of one form: SOF0 with 8-bit
// samples, three components sampled 2x2, 1x1, 1x1 (4:2:0), 8-bit quantisation tables 0 and 1,
// Huffman tables with ids 0 to 3, one interleaved scan of the three components in the order
// Y, Cb, Cr, no restart intervals, EOI at the end. The entropy layer (decoder_state.h) decodes
// the scan; this file walks the markers and builds the tables in the form that layer reads.
//
// Limits: at most 65535 x 65535 pixels as the 16-bit fields allow, and a pixel buffer
// PaddedWidth x PaddedHeight x 4 below 2^32 bytes. Tables live only for one decode.
//
// The stream is given with its length: every read stays inside [source, source + length);
// a read past the end sees 0, and reaching the end ends the decode as EOI would.
//
// Streams outside the form end the decode in order: every table is released and Pixels is
// the picture of a scan decoded before that point, or null when none was. The cases, each
// decided where it is handled below:
//  - no EOI: the marker scan stops at the end of the stream, as at EOI;
//  - width or height 0, or no SOF0 before SOS: no picture;
//  - table ids above 3 in DQT, DHT or SOS: the decode ends;
//  - 16-bit (or any other than 8-bit) quantisation tables: the decode ends;
//  - a Huffman table of more than 255 symbols: the decode ends;
//  - quantisation tables 0 and 1 not both defined, or a Huffman table that SOS names not
//    defined, when the scan starts: the decode ends without a picture;
//  - a frame other than 8-bit, three components, 2x2/1x1/1x1, or a scan of other than three
//    components: the decode ends at SOS without a picture;
//  - SOF markers of other processes (extended, progressive, lossless, hierarchical,
//    arithmetic): the decode ends;
//  - DRI with a non-zero interval (restart markers in the scan): the decode ends;
//  - a second SOS, or SOF0 after the scan: the decode ends, keeping the first scan's picture
//    and the size it was decoded at; of several SOF0 before the scan the last one holds;
//  - a buffer size of 2^32 bytes or more, or an allocation that fails: no picture (a buffer
//    above Jpeg_PixelBufferLimit counts as an allocation that fails);
//  - a Huffman miss: handled in the entropy layer (jpeg_blocks.cpp), the decode goes on;
//  - 0xFF fill bytes before a marker are passed over (T.81 B.1.1.2);
//  - COM and APP1 to APP15 segments, and what APP0 holds after its identifier, are skipped
//    by their length, so a 0xFF inside a comment or a thumbnail is not taken for a marker;
//  - scan components are taken as Y, Cb, Cr in scan order; their selectors are not compared
//    with the frame's, and the frame's quantisation selectors are not read (Y uses table 0,
//    Cb and Cr table 1).
#include "image/jpeg_decoder.h"

#include "image/decoder_state.h"

#include <cstdlib>
#include <cstring>

namespace {

// The next byte of the stream, or 0 at its end (Cursor stays at the end).
inline uint8_t NextByte()
{
    JpegDecoderState& d = DecoderState;
    if (d.Cursor == d.End) return 0;
    return *d.Cursor++;
}

// The byte `ahead` bytes past Cursor without moving, or 0 past the end.
inline uint8_t PeekByte(uint32_t ahead)
{
    JpegDecoderState& d = DecoderState;
    return ahead < uint32_t(d.End - d.Cursor) ? d.Cursor[ahead] : 0;
}

inline uint32_t NextWord()
{
    uint32_t high = NextByte();
    return high << 8 | NextByte();
}

inline void StepOver(uint32_t n)
{
    JpegDecoderState& d = DecoderState;
    uint32_t left = uint32_t(d.End - d.Cursor);
    d.Cursor += n < left ? n : left;
}

// Moves Cursor to the end of the segment whose length field starts at segment, when that
// lies beyond Cursor (a length shorter than what was read leaves Cursor where it is).
void SkipSegment(const uint8_t* segment, uint32_t length)
{
    JpegDecoderState& d = DecoderState;
    uint32_t left = uint32_t(d.End - segment);
    const uint8_t* end = segment + (length < left ? length : left);
    if (end > d.Cursor) d.Cursor = end;
}

// Set at SOF0 when the frame header describes the supported frame.
bool Frame_Supported = false;

} // namespace

uint64_t Jpeg_PixelBufferLimit = UINT64_MAX;

void ReleaseDecoderTables()
{
    JpegDecoderState& d = DecoderState;
    for (int id = 3; id >= 0; id--) {
        std::free(d.DcCodes[id]);
        std::free(d.DcSymbols[id]);
        d.DcCodes[id] = nullptr;
        d.DcSymbols[id] = nullptr;
    }
    for (int id = 3; id >= 0; id--) {
        std::free(d.AcCodes[id]);
        std::free(d.AcSymbols[id]);
        d.AcCodes[id] = nullptr;
        d.AcSymbols[id] = nullptr;
    }
    for (int id = 3; id >= 0; id--) {
        std::free(d.QuantTables[id]);
        d.QuantTables[id] = nullptr;
    }
    d.DcMaxId = d.AcMaxId = d.QuantMaxId = 0;
}

namespace {

// APP0: "JFIF" and a zero byte, else the decode ends (a JFXX extension segment ends it too).
bool HandleApp0()
{
    const uint8_t* segment = DecoderState.Cursor;
    uint32_t length = NextWord();
    uint8_t id[5];
    for (uint8_t& b : id) b = NextByte();
    if (std::memcmp(id, "JFIF", 5) != 0) return false;
    SkipSegment(segment, length); // version, density, thumbnail: not read
    return true;
}

// SOF0 (T.81 B.2.2): the picture size goes into the record at once; the frame is marked
// usable for the scan only when it passes the checks here. False ends the decode.
bool HandleSof0(JpegImage* image)
{
    JpegDecoderState& d = DecoderState;
    // One frame per stream, its header before the scan (T.81 B.2.1). The pixel buffer is
    // sized from the frame in force at SOS, so a frame header behind the scan would give the
    // record a size other than its buffer's: it ends the decode, and the record keeps the
    // size the picture was decoded at.
    if (d.PixelBuffer != nullptr) return false;
    StepOver(2);
    uint8_t precision = NextByte();
    d.ImageHeight = image->Height = NextWord();
    d.ImageWidth = image->Width = NextWord();
    // A height of 0 (to come in a DNL segment) or a width of 0 gives no picture. The component
    // list is not consumed (the marker scan goes on over it); it is only checked against the
    // one layout the entropy layer decodes.
    Frame_Supported = precision == 8 && d.ImageHeight != 0 && d.ImageWidth != 0 &&
                      PeekByte(0) == 3 && PeekByte(2) == 0x22 && PeekByte(5) == 0x11 &&
                      PeekByte(8) == 0x11;
    return true;
}

} // namespace

void DezigzagTable(uint32_t* table)
{
    JpegDecoderState& d = DecoderState;
    for (int i = 0; i < 64; i++) d.ReorderBuffer[i] = int32_t(table[i]);
    for (int i = 0; i < 64; i++) table[d.Zigzag[i]] = uint32_t(d.ReorderBuffer[i]);
}

// DQT (T.81 B.2.4.1): one or more tables until the next marker.
bool ReadQuantTables()
{
    JpegDecoderState& d = DecoderState;
    StepOver(2);
    do {
        uint8_t pqTq = NextByte();
        uint32_t id = pqTq & 15;
        if (id > 3) return false;         // table ids above 3: not supported, the decode ends
        if (pqTq >> 4 != 0) return false; // 16-bit precision: not supported, the decode ends
        std::free(d.QuantTables[id]);     // a table defined again replaces the earlier one
        uint32_t* table = static_cast<uint32_t*>(std::malloc(64 * sizeof(uint32_t)));
        d.QuantTables[id] = table;
        if (table == nullptr) return false;
        if (id > d.QuantMaxId) d.QuantMaxId = id;
        for (int i = 0; i < 64; i++) table[i] = NextByte();
        DezigzagTable(table);
    } while (d.Cursor != d.End && PeekByte(0) != 0xFF);
    return true;
}

// DHT (T.81 B.2.4.2): one or more tables until the next marker. Codes as in T.81 Annex C.
bool ReadHuffmanTables()
{
    JpegDecoderState& d = DecoderState;
    StepOver(2);
    do {
        uint8_t tcTh = NextByte();
        uint32_t id = tcTh & 15;
        bool isAc = (tcTh & 0x10) != 0;
        if (id > 3) return false; // table ids above 3: not supported, the decode ends
        uint8_t counts[17];
        uint32_t n = 0;
        for (int length = 1; length <= 16; length++) {
            counts[length] = NextByte();
            n += counts[length];
        }
        if (n > 255) return false; // more than 255 symbols: not supported, the decode ends
        int l0 = 16;
        for (int length = 16; length >= 1; length--)
            if (counts[length]) l0 = length;
        uint8_t* record = isAc ? d.AcLengths[id] : d.DcLengths[id];
        std::memset(record, 0, 17);
        record[0] = uint8_t(l0);
        for (int length = l0; length <= 16; length++) record[length - l0 + 1] = counts[length];
        uint16_t*& codes = isAc ? d.AcCodes[id] : d.DcCodes[id];
        uint8_t*& symbols = isAc ? d.AcSymbols[id] : d.DcSymbols[id];
        std::free(codes); // a table defined again replaces the earlier one
        std::free(symbols);
        codes = static_cast<uint16_t*>(std::malloc((n ? n : 1) * sizeof(uint16_t)));
        symbols = static_cast<uint8_t*>(std::malloc(n ? n : 1));
        if (codes == nullptr || symbols == nullptr) return false;
        uint32_t& maxId = isAc ? d.AcMaxId : d.DcMaxId;
        if (id > maxId) maxId = id;
        uint32_t code = 0, k = 0;
        for (int length = 1; length <= 16; length++) {
            for (uint32_t i = 0; i < counts[length]; i++) codes[k++] = uint16_t(code++);
            code <<= 1;
        }
        for (uint32_t i = 0; i < n; i++) symbols[i] = NextByte();
    } while (d.Cursor != d.End && PeekByte(0) != 0xFF);
    return true;
}

namespace {

// SOS (T.81 B.2.3), the scan set-up and the scan. False ends the decode.
bool HandleSos(JpegImage* image)
{
    JpegDecoderState& d = DecoderState;
    if (d.PixelBuffer != nullptr)
        return false; // a second scan: not supported, the decode ends with the first picture
    StepOver(2);
    if (NextByte() != 3) return false; // a scan of other than three components: no picture
    for (int i = 0; i < 3; i++) {
        StepOver(1); // component selector: the order is taken as Y, Cb, Cr
        uint8_t tdTa = NextByte();
        uint32_t dc = tdTa >> 4, ac = tdTa & 15;
        if (dc > 3 || ac > 3) return false; // table ids above 3: no picture
        if (d.DcCodes[dc] == nullptr || d.AcCodes[ac] == nullptr)
            return false; // a Huffman table the scan names is missing: no picture
        d.ComponentTables[i] = dc << 8 | ac;
    }
    StepOver(3); // Ss, Se, Ah/Al
    if (!Frame_Supported)
        return false; // no SOF0, a frame of another layout, or a zero size: no picture
    if (d.QuantTables[0] == nullptr || d.QuantTables[1] == nullptr)
        return false; // quantisation tables 0 and 1 not both defined: no picture

    uint32_t blockCols = 2 * ((d.ImageWidth + 15) / 16);
    uint32_t blockRows = 2 * ((d.ImageHeight + 15) / 16);
    uint64_t bytes = uint64_t(8 * blockCols) * (8 * blockRows) * 4;
    if (bytes >= (uint64_t(1) << 32))
        return false; // the buffer size does not fit 32 bits: no picture
    // A buffer above the tests' bound is not asked for: the decode ends as when malloc fails.
    uint32_t* pixels = nullptr;
    if (bytes <= Jpeg_PixelBufferLimit) pixels = static_cast<uint32_t*>(std::malloc(size_t(bytes)));
    if (pixels == nullptr) return false; // no memory for the picture: no picture

    ScaleQuantTables();
    d.BitPos = 0;
    d.BlockCols = blockCols;
    d.RowLength = image->PaddedWidth = 8 * blockCols;
    d.BlockRows = blockRows;
    image->PaddedHeight = 8 * blockRows;
    d.PixelBuffer = pixels;
    d.DcPredY = d.DcPredCb = d.DcPredCr = 0;
    for (int i = 0; i < 3; i++) {
        BuildHuffmanSearch(int(d.ComponentTables[i] >> 8), 0);
        BuildHuffmanSearch(int(d.ComponentTables[i] & 0xFF), 1);
    }
    DecodeScan();
    d.ScanEndCursor = d.Cursor;
    d.ScanEndBitPos = d.BitPos;
    return true;
}

// DRI (T.81 B.2.4.4): an interval of 0 means no restart markers; any other is not supported.
bool HandleDri() { return PeekByte(2) == 0 && PeekByte(3) == 0; }

} // namespace

void DecodeJpeg(const uint8_t* source, uint32_t length, JpegImage* image)
{
    if (image == nullptr) return;
    JpegDecoderState& d = DecoderState;
    ReleaseDecoderTables();
    d.Cursor = source;
    d.End = source == nullptr ? source : source + length;
    d.PixelBuffer = nullptr;
    d.ImageWidth = d.ImageHeight = 0;
    d.BitPos = 0;
    Frame_Supported = false;

    bool goOn = true;
    while (goOn && d.Cursor != d.End) {
        // Marker scan: any byte up to a 0xFF is passed over; fill bytes 0xFF before the code
        // are passed over too. The end of the stream ends the decode as EOI would.
        if (*d.Cursor++ != 0xFF) continue;
        while (d.Cursor != d.End && *d.Cursor == 0xFF) d.Cursor++;
        if (d.Cursor == d.End) break;
        uint8_t code = *d.Cursor++;
        switch (code) {
        case 0xD8: // SOI
            break;
        case 0xE0: goOn = HandleApp0(); break;
        case 0xC0: goOn = HandleSof0(image); break;
        case 0xDB: goOn = ReadQuantTables(); break;
        case 0xC4: goOn = ReadHuffmanTables(); break;
        case 0xDA: goOn = HandleSos(image); break;
        case 0xD9: // EOI
            goOn = false;
            break;
        case 0xDD: goOn = HandleDri(); break;
        case 0xC1:
        case 0xC2:
        case 0xC3:
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF:
            goOn = false; // other coding processes: not supported, the decode ends
            break;
        case 0xFE: // COM
        case 0xE1:
        case 0xE2:
        case 0xE3:
        case 0xE4:
        case 0xE5:
        case 0xE6:
        case 0xE7:
        case 0xE8:
        case 0xE9:
        case 0xEA:
        case 0xEB:
        case 0xEC:
        case 0xED:
        case 0xEE:
        case 0xEF: { // APP1..APP15: skipped by their length
            const uint8_t* segment = d.Cursor;
            SkipSegment(segment, NextWord());
            break;
        }
        default: // RSTn, TEM, DNL, 0x00 and the rest: scanning goes on with the next byte
            break;
        }
    }

    // End of the decode: no table outlives it; the record gets the picture, if any.
    ReleaseDecoderTables();
    image->Pixels = d.PixelBuffer;
    d.PixelBuffer = nullptr;
}

void FreeJpegImage(JpegImage* image)
{
    if (image == nullptr) return;
    std::free(image->Pixels);
    *image = JpegImage{};
}
