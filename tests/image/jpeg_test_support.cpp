/*
 * Builds the inputs for the JPEG decoder's tests: synthetic RGB pictures, baseline streams encoded
 * by libjpeg, and libjpeg's own decode of a stream as the peer result. SplitJpeg cuts a stream
 * into marker segments, and JoinJpeg puts them back together. Between these two calls, the entries
 * of Parser_Cases edit segments to build streams inside and outside the supported form.
 * DamagedStreams corrupts encoded streams with a fixed seed, so each run yields the same list. The
 * usual path is MakeTestPicture, then EncodeWithLibjpeg, then SplitJpeg, an edit, and JoinJpeg.
 */
#include "tests/image/jpeg_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <utility>

// Returns width*height*3 interleaved RGB bytes, row by row. The same seed always gives the same
// picture, because the noise comes from a linear congruential generator seeded here.
std::vector<uint8_t> MakeTestPicture(int width, int height, uint32_t seed)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // A seed of 0 starts the generator at state 1.
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            state = state * 1664525u + 1013904223u;
            // The top five bits give 0..31, so the noise lies in -16..15.
            int noise = int(state >> 27) - 16;
            // The guard turns width 1 into divisor 1 instead of 0. For width 48, x=47 gives
            // 47*255/47 = 255.
            int r = (x * 255) / (width > 1 ? width - 1 : 1);
            int g = (y * 255) / (height > 1 ? height - 1 : 1);
            // Blue alternates in 16-pixel squares, and odd seeds swap the pattern. At x=0, y=0
            // with seed 2, (0+0+2)%2 = 0 gives 20.
            int b = ((x / 16 + y / 16 + int(seed)) % 2) ? 230 : 20; // hard edges
            // The disc is centred at (width/2, height/3) with squared radius width*height/16. For
            // 48x32 the centre is (24,10), the squared radius is 96 and the radius is about 9.8.
            if ((x - width / 2) * (x - width / 2) + (y - height / 3) * (y - height / 3) <
                width * height / 16)
                r = 255 - r, b = 128; // a disc with a saturated rim
            // Green gets the opposite noise and blue half of it, so the channels do not move
            // together. Each value is then clamped to 0..255.
            int v[3] = {r + noise, g - noise, b + noise / 2};
            for (int c = 0; c < 3; c++)
                rgb[(size_t(y) * width + x) * 3 + c] = uint8_t(v[c] < 0     ? 0
                                                               : v[c] > 255 ? 255
                                                                            : v[c]);
        }
    }
    return rgb;
}

// Returns the complete stream. rgb must hold width*height*3 bytes. Errors go to libjpeg's standard
// error manager, which ends the process.
std::vector<uint8_t> EncodeWithLibjpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                       int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows this buffer. The caller owns it, so it is copied into the vector
    // and then freed after jpeg_destroy_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Must come after in_color_space is set, because libjpeg's defaults depend on it.
    // jpeg_set_quality must follow, since the defaults reset the tables; TRUE limits quantisation
    // values to baseline's 8 bits.
    jpeg_set_defaults(&cinfo); // YCbCr 2x2/1x1/1x1, standard tables, baseline, JFIF
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Uses the same accurate integer transform that DecodeWithLibjpeg selects.
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const, but jpeg_write_scanlines only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> stream(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return stream;
}

// Returns tightly packed RGB of width*height*3 bytes, with no padding to 16. Callers index it by
// the true width, not by the decoder's PaddedWidth.
std::vector<uint8_t> DecodeWithLibjpeg(const std::vector<uint8_t>& stream, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    // TRUE requires the stream to hold an image; without one, libjpeg's error manager ends the
    // process.
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    // Without fancy upsampling, libjpeg repeats each chroma sample over its 2x2 pixels instead of
    // interpolating.
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    *width = int(cinfo.output_width);
    *height = int(cinfo.output_height);
    std::vector<uint8_t> rgb(size_t(*width) * *height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &rgb[size_t(cinfo.output_scanline) * *width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

// Assumes a marker starts at offset 0 and right after each segment. SOI and EOI take two bytes.
// Every other segment spans the marker plus its big-endian length, which counts its own two bytes.
std::vector<JpegSegment> SplitJpeg(const std::vector<uint8_t>& s)
{
    std::vector<JpegSegment> out;
    size_t i = 0;
    while (i + 1 < s.size()) {
        uint8_t marker = s[i + 1];
        if (marker == 0xD8 || marker == 0xD9) {
            out.push_back({marker, {s.begin() + long(i), s.begin() + long(i + 2)}});
            i += 2;
            continue;
        }
        size_t length = size_t(s[i + 2]) << 8 | s[i + 3];
        size_t end = i + 2 + length;
        // The SOS segment also swallows its entropy data. FF 00 and FF D3 stay inside, since 0xD3
        // & 0xF8 == 0xD0, while FF D9 ends it.
        if (marker == 0xDA) { // entropy-coded data up to the next marker that is not RSTn
            while (end + 1 < s.size() &&
                   !(s[end] == 0xFF && s[end + 1] != 0 && (s[end + 1] & 0xF8) != 0xD0))
                end++;
        }
        out.push_back({marker, {s.begin() + long(i), s.begin() + long(end)}});
        i = end;
    }
    return out;
}

// For a well-formed stream, JoinJpeg(SplitJpeg(s)) gives back s byte for byte.
std::vector<uint8_t> JoinJpeg(const std::vector<JpegSegment>& segments)
{
    std::vector<uint8_t> out;
    for (const JpegSegment& segment : segments)
        out.insert(out.end(), segment.Bytes.begin(), segment.Bytes.end());
    return out;
}

// Gives the index of the first segment with that marker, or -1 if there is none.
int FindSegment(const std::vector<JpegSegment>& segments, uint8_t marker)
{
    for (size_t i = 0; i < segments.size(); i++)
        if (segments[i].Marker == marker) return int(i);
    return -1;
}

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(uint8_t(b));
    return out;
}

// The marker is taken from bytes[1], so bytes must begin with FF and the marker. The new segment
// goes before index before.
std::vector<JpegSegment> Insert(std::vector<JpegSegment> s, int before, std::vector<uint8_t> bytes)
{
    s.insert(s.begin() + before, JpegSegment{bytes[1], bytes});
    return s;
}

} // namespace

// Copies the first SOF0 and rewrites its big-endian height (bytes 5-6) and width (bytes 7-8).
// These follow the marker, the length and the precision byte. For width 640, bytes 7-8 become
// 0x02, 0x80.
JpegSegment FrameOfSize(const std::vector<JpegSegment>& s, int width, int height)
{
    JpegSegment frame = s[size_t(FindSegment(s, 0xC0))];
    frame.Bytes[5] = uint8_t(height >> 8);
    frame.Bytes[6] = uint8_t(height);
    frame.Bytes[7] = uint8_t(width >> 8);
    frame.Bytes[8] = uint8_t(width);
    return frame;
}

// Each case has a name and an edit, which gets a copy of the split stream plus the whole stream.
// It also has the outcome the decoder must give on the edited result. Offsets into a segment count
// from its FF marker byte.
const std::vector<ParserCase> Parser_Cases = {
    {"handed over from its second byte",
     [](auto, const auto& stream) {
         // Drops the leading 0xFF, so the stream starts at D8.
         return std::vector<uint8_t>(stream.begin() + 1, stream.end());
     },
     ParserOutcome::SamePicture},
    {"COM and APP1 between the segments, a comment holding FF D9",
     [](auto s, const auto&) {
         // The COM length of 6 covers its two length bytes and 'a', FF, D9, 'b'. The parser must
         // skip the FF D9 by length rather than stop at it.
         s = Insert(s, FindSegment(s, 0xC0), Bytes({0xFF, 0xFE, 0, 6, 'a', 0xFF, 0xD9, 'b'}));
         // The APP1's payload is FF DA, which looks like SOS but lies inside a segment.
         return JoinJpeg(Insert(s, FindSegment(s, 0xDA), Bytes({0xFF, 0xE1, 0, 4, 0xFF, 0xDA})));
     },
     ParserOutcome::SamePicture},
    {"both quantisation tables in one DQT, all Huffman tables in one DHT",
     [](auto s, const auto&) {
         // For DQT and then DHT, each later segment's body (after its 4-byte marker and length) is
         // appended to the first such segment and the later segment is erased. i does not advance
         // after an erase.
         for (uint8_t marker : {0xDB, 0xC4}) {
             int first = FindSegment(s, marker);
             for (int i = first + 1; i < int(s.size());) {
                 if (s[i].Marker != marker) {
                     i++;
                     continue;
                 }
                 s[first].Bytes.insert(s[first].Bytes.end(), s[i].Bytes.begin() + 4,
                                       s[i].Bytes.end());
                 s.erase(s.begin() + i);
             }
             // The length is rewritten to cover the merged body. Two 69-byte DQTs merge into 69+65
             // = 134 bytes, with length 132.
             size_t length = s[first].Bytes.size() - 2;
             s[first].Bytes[2] = uint8_t(length >> 8);
             s[first].Bytes[3] = uint8_t(length);
         }
         return JoinJpeg(s);
     },
     ParserOutcome::SamePicture},
    {"no EOI",
     [](auto s, const auto&) {
         // The last segment is EOI.
         s.pop_back();
         return JoinJpeg(s);
     },
     ParserOutcome::SamePicture},
    {"DRI with interval 0",
     [](auto s, const auto&) {
         return JoinJpeg(Insert(s, FindSegment(s, 0xDA), Bytes({0xFF, 0xDD, 0, 4, 0, 0})));
     },
     ParserOutcome::SamePicture},
    {"a second scan after the first",
     [](auto s, const auto&) {
         // Repeats the SOS segment, with its entropy data, just before EOI.
         s.insert(s.end() - 1, s[size_t(FindSegment(s, 0xDA))]);
         return JoinJpeg(s);
     },
     ParserOutcome::SamePicture},
    // Frame headers out of their place: the buffer is made for the frame in force at SOS,
    // and the record must go on describing it.
    {"SOF0 again after the scan, announcing 640 x 480",
     [](auto s, const auto&) {
         s.insert(s.end() - 1, FrameOfSize(s, 640, 480));
         return JoinJpeg(s);
     },
     ParserOutcome::SamePicture},
    {"tables and SOF0 again after the scan, announcing 8 x 8",
     [](auto s, const auto&) {
         JpegSegment quant = s[size_t(FindSegment(s, 0xDB))],
                     huffman = s[size_t(FindSegment(s, 0xC4))];
         s.insert(s.end() - 1, {quant, huffman, FrameOfSize(s, 8, 8)});
         return JoinJpeg(s);
     },
     ParserOutcome::SamePicture},
    {"a second SOF0 before the scan, announcing 64 x 48 (the scan decodes at that size)",
     [](auto s, const auto&) {
         s.insert(s.begin() + FindSegment(s, 0xDA), FrameOfSize(s, 64, 48));
         return JoinJpeg(s);
     },
     ParserOutcome::SomePicture},
    {"SOF0 behind the scan only",
     [](auto s, const auto&) {
         JpegSegment frame = s[size_t(FindSegment(s, 0xC0))];
         s.erase(s.begin() + FindSegment(s, 0xC0));
         s.insert(s.end() - 1, frame);
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"0xFF fill bytes before every marker",
     [](auto s, const auto&) {
         for (JpegSegment& segment : s) segment.Bytes.insert(segment.Bytes.begin(), {0xFF, 0xFF});
         return JoinJpeg(s);
     },
     ParserOutcome::SamePicture},
    {"entropy data cut in half",
     [](auto s, const auto&) {
         std::vector<uint8_t>& scan = s[size_t(FindSegment(s, 0xDA))].Bytes;
         scan.resize(scan.size() / 2);
         // Drops EOI too, so the stream ends partway through the entropy data.
         s.pop_back();
         return JoinJpeg(s);
     },
     ParserOutcome::SomePicture},
    {"a DC code that misses (sixteen 1-bits) at the start of the scan",
     [](auto s, const auto&) {
         std::vector<uint8_t>& scan = s[size_t(FindSegment(s, 0xDA))].Bytes;
         // Entropy data starts after the two marker bytes and the header length. The inserted FF
         // 00 FF 00 are two stuffed 0xFF bytes, which make sixteen 1-bits.
         size_t data = 2 + (size_t(scan[2]) << 8 | scan[3]);
         scan.insert(scan.begin() + long(data), {0xFF, 0x00, 0xFF, 0x00});
         return JoinJpeg(s);
     },
     ParserOutcome::SomePicture},
    {"a restart marker in the middle of the entropy data (read as data)",
     [](auto s, const auto&) {
         std::vector<uint8_t>& scan = s[size_t(FindSegment(s, 0xDA))].Bytes;
         // Inserts RST3. SplitJpeg keeps it inside the SOS segment.
         scan.insert(scan.begin() + long(scan.size() / 2), {0xFF, 0xD3});
         return JoinJpeg(s);
     },
     ParserOutcome::SomePicture},
    {"a stream that ends on 0xFF inside the entropy data",
     [](auto s, const auto&) {
         s.pop_back();
         // With EOI gone, the stream's last byte is this 0xFF.
         s[size_t(FindSegment(s, 0xDA))].Bytes.push_back(0xFF);
         return JoinJpeg(s);
     },
     ParserOutcome::SomePicture},
    {"APP0 without JFIF before SOF0",
     [](auto s, const auto&) {
         // Overwrites one letter of the APP0 identifier, which starts at byte 4.
         s[size_t(FindSegment(s, 0xE0))].Bytes[7] = 'X';
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"EOI before SOS",
     [](auto s, const auto&) {
         s.erase(s.begin() + FindSegment(s, 0xDA));
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"no SOF0",
     [](auto s, const auto&) {
         s.erase(s.begin() + FindSegment(s, 0xC0));
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"width 0",
     [](auto s, const auto&) {
         auto& f = s[size_t(FindSegment(s, 0xC0))].Bytes;
         f[7] = f[8] = 0;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"height 0",
     [](auto s, const auto&) {
         auto& f = s[size_t(FindSegment(s, 0xC0))].Bytes;
         f[5] = f[6] = 0;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"a buffer size of 2^34 bytes (65535 x 65535)",
     [](auto s, const auto&) {
         auto& f = s[size_t(FindSegment(s, 0xC0))].Bytes;
         // 65535 in both fields pads to 65536 x 65536 pixels, and 2^32 pixels times 4 bytes is
         // 2^34.
         f[5] = f[6] = f[7] = f[8] = 0xFF;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"DQT table id 4",
     [](auto s, const auto&) {
         // Byte 4 holds precision in the high nibble and table id in the low one. 0x04 is 8-bit id
         // 4; 0x10 below is 16-bit id 0.
         s[size_t(FindSegment(s, 0xDB))].Bytes[4] = 0x04;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"DQT of 16-bit precision",
     [](auto s, const auto&) {
         s[size_t(FindSegment(s, 0xDB))].Bytes[4] = 0x10;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"quantisation table 1 missing",
     [](auto s, const auto&) {
         int first = FindSegment(s, 0xDB);
         // Erases the segment right after the first DQT, taken here to be the DQT of table 1.
         s.erase(s.begin() + first + 1);
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"DHT table id 4",
     [](auto s, const auto&) {
         // Byte 4 holds class in the high nibble and id in the low one, so 0x04 is DC table 4.
         s[size_t(FindSegment(s, 0xC4))].Bytes[4] = 0x04;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"DHT of 256 symbols",
     [](auto s, const auto&) {
         // Length 0x0113 = 275 = 2 + 1 + 16 + 256. The counts give one code of length 15 and 255
         // of length 16, which makes 256 symbols for AC table 3.
         std::vector<uint8_t> dht = {0xFF, 0xC4, 0x01, 0x13, 0x13};
         for (int i = 0; i < 16; i++) dht.push_back(i == 15 ? 255 : i == 14 ? 1 : 0);
         for (int i = 0; i < 256; i++) dht.push_back(uint8_t(i));
         return JoinJpeg(Insert(s, FindSegment(s, 0xC4), dht));
     },
     ParserOutcome::NoPicture},
    {"SOS naming DC table 2, never defined",
     [](auto s, const auto&) {
         // Byte 4 is the component count, and each component takes an id byte then a table byte.
         // Byte 6 = 0x20 gives the first component DC 2 and AC 0; byte 8 = 0x15 gives the second
         // DC 1 and AC 5.
         s[size_t(FindSegment(s, 0xDA))].Bytes[6] = 0x20;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"SOS naming AC table 5",
     [](auto s, const auto&) {
         s[size_t(FindSegment(s, 0xDA))].Bytes[8] = 0x15;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"a scan of one component",
     [](auto s, const auto&) {
         s[size_t(FindSegment(s, 0xDA))].Bytes[4] = 1;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"a frame of one component",
     [](auto s, const auto&) {
         // Byte 9 is the frame's component count, and byte 11 is the first component's sampling
         // factors.
         s[size_t(FindSegment(s, 0xC0))].Bytes[9] = 1;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"4:4:4 sampling",
     [](auto s, const auto&) {
         s[size_t(FindSegment(s, 0xC0))].Bytes[11] = 0x11;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"a progressive frame (SOF2)",
     [](auto s, const auto&) {
         // Only the marker changes, to SOF2.
         s[size_t(FindSegment(s, 0xC0))].Bytes[1] = 0xC2;
         return JoinJpeg(s);
     },
     ParserOutcome::NoPicture},
    {"restart interval 4",
     [](auto s, const auto&) {
         return JoinJpeg(Insert(s, FindSegment(s, 0xDA), Bytes({0xFF, 0xDD, 0, 4, 0, 4})));
     },
     ParserOutcome::NoPicture},
    {"an empty stream", [](auto, const auto&) { return std::vector<uint8_t>(); },
     ParserOutcome::NoPicture},
};

// Cycles through three encoded bases and applies 1 to 4 random edits to each copy. The generator
// starts from 12345, so every call with the same count returns the same streams.
std::vector<std::vector<uint8_t>> DamagedStreams(int count)
{
    const std::vector<std::vector<uint8_t>> bases = {
        EncodeWithLibjpeg(MakeTestPicture(48, 32, 1), 48, 32, 75),
        EncodeWithLibjpeg(MakeTestPicture(16, 16, 2), 16, 16, 100),
        EncodeWithLibjpeg(MakeTestPicture(40, 24, 3), 40, 24, 20),
    };
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    std::vector<std::vector<uint8_t>> out;
    for (int iteration = 0; iteration < count; iteration++) {
        std::vector<uint8_t> s = bases[size_t(iteration) % bases.size()];
        int edits = 1 + int(next(4));
        for (int e = 0; e < edits; e++) {
            // Mostly the entropy data (the last two thirds), sometimes anywhere.
            size_t at = next(4) == 0 ? next(uint32_t(s.size()))
                                     : s.size() / 3 + next(uint32_t(s.size() * 2 / 3));
            switch (next(5)) {
            case 0: s[at] = uint8_t(next(256)); break;
            case 1: s[at] ^= uint8_t(1 << next(8)); break;
            case 2:
                s.insert(s.begin() + long(at),
                         {0xFF, uint8_t(next(4) ? next(256) : 0xD0 + next(8))});
                break;
            // Truncates right after at, and later edits use the shorter size.
            case 3: s.resize(at + 1); break;
            case 4: s.insert(s.begin() + long(at), {0xFF, 0x00}); break;
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}
