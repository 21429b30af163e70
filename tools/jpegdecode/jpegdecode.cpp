// jpegdecode -- runs the program's JPEG decoder on files.
//
//   jpegdecode IN.jpg OUT.raw      writes Pixels as it lies in memory (PaddedWidth x
//                                  PaddedHeight x 4 bytes: B, G, R, 0), prints "W H PW PH"
//   jpegdecode --ppm IN.jpg OUT.ppm writes the Width x Height picture as a binary PPM
//   jpegdecode --bench FILE...     decodes the files over and over for about a second and
//                                  prints "MP/s X", the median throughput (Width x Height)
// Exit status: 0 on success, 1 on a usage or file error, 2 when the decode gives no pixels.
#include "image/jpeg_decoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

static bool ReadFile(const char* path, std::vector<uint8_t>* data)
{
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data->insert(data->end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok && data->size() <= 0xFFFFFFFFu;
}

static int Bench(int count, char** paths)
{
    std::vector<std::vector<uint8_t>> files(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        if (!ReadFile(paths[i], &files[size_t(i)])) {
            std::fprintf(stderr, "jpegdecode: cannot read %s\n", paths[i]);
            return 1;
        }
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> rates; // megapixels per second of each pass over all files
    Clock::time_point start = Clock::now();
    do {
        double pixels = 0;
        Clock::time_point t0 = Clock::now();
        for (const std::vector<uint8_t>& file : files) {
            JpegImage image{};
            DecodeJpeg(file.data(), uint32_t(file.size()), &image);
            if (image.Pixels == nullptr) {
                std::fprintf(stderr, "jpegdecode: no pixels\n");
                return 2;
            }
            pixels += double(image.Width) * image.Height;
            FreeJpegImage(&image);
        }
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        rates.push_back(pixels / 1e6 / seconds);
    } while (Clock::now() - start < std::chrono::seconds(1) || rates.size() < 3);
    std::sort(rates.begin(), rates.end());
    std::printf("MP/s %.1f\n", rates[rates.size() / 2]);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--bench") == 0) return Bench(argc - 2, argv + 2);
    bool ppm = argc == 4 && std::strcmp(argv[1], "--ppm") == 0;
    if (argc != 3 && !ppm) {
        std::fprintf(stderr, "usage: jpegdecode [--ppm] IN.jpg OUT | jpegdecode --bench FILE...\n");
        return 1;
    }
    const char* in = argv[ppm ? 2 : 1];
    const char* out = argv[ppm ? 3 : 2];
    std::vector<uint8_t> data;
    if (!ReadFile(in, &data)) {
        std::fprintf(stderr, "jpegdecode: cannot read %s\n", in);
        return 1;
    }
    JpegImage image{};
    DecodeJpeg(data.data(), uint32_t(data.size()), &image);
    std::printf("%u %u %u %u\n", image.Width, image.Height, image.PaddedWidth, image.PaddedHeight);
    if (image.Pixels == nullptr) return 2;
    FILE* f = std::fopen(out, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "jpegdecode: cannot write %s\n", out);
        FreeJpegImage(&image);
        return 1;
    }
    bool ok = true;
    if (ppm) {
        std::fprintf(f, "P6\n%u %u\n255\n", image.Width, image.Height);
        std::vector<uint8_t> row(size_t(image.Width) * 3);
        for (uint32_t y = 0; y < image.Height && ok; y++) {
            const uint32_t* p = image.Pixels + size_t(y) * image.PaddedWidth;
            for (uint32_t x = 0; x < image.Width; x++) {
                row[3 * x] = uint8_t(p[x] >> 16);
                row[3 * x + 1] = uint8_t(p[x] >> 8);
                row[3 * x + 2] = uint8_t(p[x]);
            }
            ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
        }
    } else {
        size_t bytes = size_t(image.PaddedWidth) * image.PaddedHeight * 4;
        ok = std::fwrite(image.Pixels, 1, bytes, f) == bytes;
    }
    ok = std::fclose(f) == 0 && ok;
    FreeJpegImage(&image);
    if (!ok) {
        std::fprintf(stderr, "jpegdecode: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
