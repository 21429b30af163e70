#include "tests/image/jpeg_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

std::vector<uint8_t> MakeTestPicture(int width, int height, uint32_t seed)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            state = state * 1664525u + 1013904223u;
            int noise = int(state >> 27) - 16;
            int r = (x * 255) / (width > 1 ? width - 1 : 1);
            int g = (y * 255) / (height > 1 ? height - 1 : 1);
            int b = ((x / 16 + y / 16 + int(seed)) % 2) ? 230 : 20; // hard edges
            if ((x - width / 2) * (x - width / 2) + (y - height / 3) * (y - height / 3) <
                width * height / 16)
                r = 255 - r, b = 128; // a disc with a saturated rim
            int v[3] = {r + noise, g - noise, b + noise / 2};
            for (int c = 0; c < 3; c++)
                rgb[(size_t(y) * width + x) * 3 + c] = uint8_t(v[c] < 0 ? 0 : v[c] > 255 ? 255 : v[c]);
        }
    }
    return rgb;
}

std::vector<uint8_t> EncodeWithLibjpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                       int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo); // YCbCr 2x2/1x1/1x1, standard tables, baseline, JFIF
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> stream(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return stream;
}

std::vector<uint8_t> DecodeWithLibjpeg(const std::vector<uint8_t>& stream, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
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

std::vector<uint8_t> JoinJpeg(const std::vector<JpegSegment>& segments)
{
    std::vector<uint8_t> out;
    for (const JpegSegment& segment : segments)
        out.insert(out.end(), segment.Bytes.begin(), segment.Bytes.end());
    return out;
}

int FindSegment(const std::vector<JpegSegment>& segments, uint8_t marker)
{
    for (size_t i = 0; i < segments.size(); i++)
        if (segments[i].Marker == marker)
            return int(i);
    return -1;
}
