// jpeg_test_support.h -- streams encoded by libjpeg at test time, libjpeg as the peer, and
// the edited and damaged streams that the decoder tests and the fuzzer's corpus share.
#pragma once

#include "tests/image/frame_area.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// A synthetic RGB picture (row-major, 3 bytes a pixel): smooth colour gradients, edges and
// noise, so that every coefficient band and the chroma see work. seed varies it.
std::vector<uint8_t> MakeTestPicture(int width, int height, uint32_t seed);

// Baseline JFIF, YCbCr 4:2:0, the standard (Annex K) tables scaled to quality, no restarts.
std::vector<uint8_t> EncodeWithLibjpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                       int quality);

// libjpeg's decode of the stream as RGB, with the accurate integer IDCT and no fancy
// upsampling (chroma replicated, as ours does).
std::vector<uint8_t> DecodeWithLibjpeg(const std::vector<uint8_t>& stream, int* width, int* height);

// A stream cut into its marker segments: SOI, each segment with its marker and length, SOS
// together with the entropy-coded data behind it, EOI. Join puts them back together.
struct JpegSegment {
    uint8_t Marker;
    std::vector<uint8_t> Bytes; // from the 0xFF of the marker on
};
std::vector<JpegSegment> SplitJpeg(const std::vector<uint8_t>& stream);
std::vector<uint8_t> JoinJpeg(const std::vector<JpegSegment>& segments);
// Index of the first segment with that marker, or -1.
int FindSegment(const std::vector<JpegSegment>& segments, uint8_t marker);
// A copy of the stream's frame header (SOF0) announcing width x height.
JpegSegment FrameOfSize(const std::vector<JpegSegment>& segments, int width, int height);

// The parser's cases: edits of a whole stream (segments reordered, added, changed or cut) and
// what its decode gives. The unit tests decode them; make_seeds writes them into the fuzzer's
// corpus.
enum class ParserOutcome {
    SamePicture, // the picture of the unedited stream, at its size
    SomePicture, // a picture (of whatever the damaged data decodes to)
    NoPicture,   // null Pixels
};
struct ParserCase {
    const char* Name;
    std::function<std::vector<uint8_t>(std::vector<JpegSegment>, const std::vector<uint8_t>&)> Edit;
    ParserOutcome Expect;
};
extern const std::vector<ParserCase> Parser_Cases;

// The damaged streams of the scan tests: count copies of three small encoded pictures in
// turn, each with one to four edits (bytes set or flipped, 0xFF pairs and stray markers put
// in, the stream cut short), mostly in its last two thirds, where the entropy data lies. The
// same count gives the same streams, and a longer list starts with the shorter one.
std::vector<std::vector<uint8_t>> DamagedStreams(int count);
