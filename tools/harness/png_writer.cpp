// png_writer.cpp -- the smallest PNG writer that does the job: 8-bit RGB, no interlace, one
// IDAT chunk compressed with zlib, filter type 0 on every row (the PNG format, ISO/IEC
// 15948: signature, IHDR, IDAT, IEND; each chunk length, type, data, CRC-32).
#include "harness.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include <zlib.h>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutU32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, &out[start], uInt(out.size() - start));
    PutU32(out, uint32_t(crc));
}

} // namespace

bool WritePng(const std::string& path, const HarnessFrame& frame)
{
    if (frame.Width <= 0 || frame.Height <= 0 ||
        frame.Pixels.size() < size_t(frame.Width) * size_t(frame.Height) * 3)
        return false;
    size_t stride = size_t(frame.Width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * size_t(frame.Height));
    for (int y = 0; y < frame.Height; y++) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), &frame.Pixels[size_t(y) * stride],
                   &frame.Pixels[size_t(y) * stride] + stride);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutU32(header, uint32_t(frame.Width));
    PutU32(header, uint32_t(frame.Height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, filter 0, no interlace

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});

    // Written beside the path and renamed into place: test cases running side by side in
    // processes of their own can save the same picture at once, and a reader of the
    // directory never sees half a file.
    std::string part = path + "." + std::to_string(getpid()) + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(part.c_str(), path.c_str()) == 0) return true;
    std::remove(part.c_str());
    return false;
}
