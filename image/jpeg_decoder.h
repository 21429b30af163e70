// jpeg_decoder.h -- the program's own baseline JPEG decoder.
//
// Decodes baseline JFIF streams of three components with 4:2:0 sampling (the form of the
// embedded pictures; jpeg_decoder.cpp lists the scope and what happens outside it). Integer
// arithmetic only; one decode at a time (one shared state record), not re-entrant.
#pragma once

#include <cstdint>

struct EmbeddedModule;

// A decoded picture. Pixels holds PaddedWidth x PaddedHeight values red<<16 | green<<8 | blue
// (bytes blue, green, red, 0 in memory), top row first; null when the decode gave no picture.
struct JpegImage {
    uint32_t Width;
    uint32_t Height;
    uint32_t PaddedWidth;  // Width rounded up to a multiple of 16
    uint32_t PaddedHeight; // Height rounded up to a multiple of 16
    uint32_t* Pixels;
};

// Decodes the stream of `length` bytes at source into image. Reads never leave the stream.
// Width and Height are written at SOF0, PaddedWidth and PaddedHeight when the scan starts,
// Pixels always (null when the stream gave no picture). Pixels belongs to the caller.
// Whatever the order of the segments, a record with Pixels describes that buffer: it holds
// PaddedWidth x PaddedHeight values, and Width and Height are the frame it was decoded for,
// PaddedWidth and PaddedHeight those rounded up to a multiple of 16.
void DecodeJpeg(const uint8_t* source, uint32_t length, JpegImage* image);
// Releases Pixels and zeroes the record.
void FreeJpegImage(JpegImage* image);
// Decodes the RCDATA item called name among the module's built-in data; null Pixels when
// there is no such item. Callers link th_assets.
void DecodeJpegResource(const EmbeddedModule* module, const char* name, JpegImage* image);
