// Decoding speed: this decoder against libjpeg-turbo on the same streams, one thread.
//
// "Pictures": the 41 pictures built into the program. "Encoded": a set of the same sides
// made here by libjpeg (2 x 1024, 31 x 512, 5 x 256, 4 x 128; baseline 4:2:0, standard
// tables, quality 90, noisy synthetic content, so more coefficients than the pictures). The
// peer is libjpeg-turbo through its libjpeg API, output BGRX (the layout of ours), with its
// accurate integer IDCT; "Merged" is without fancy upsampling (what the comparison test
// uses, and libjpeg-turbo's fastest 4:2:0 path), "Fancy" with its default smooth upsampling.
// Counters: MP/s of Width x Height.
#include "assets/resources.h"
#include "image/decoder_state.h"
#include "image/jpeg_decoder.h"
#include "tests/image/jpeg_test_support.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <jpeglib.h>
#include <vector>

namespace {

struct Picture {
    std::vector<uint8_t> Stream;
    int Width, Height;
};

const std::vector<Picture>& EmbeddedSet()
{
    static std::vector<Picture> set = [] {
        std::vector<Picture> out;
        for (const EmbeddedResource* item : Embedded_Images) {
            if (item == nullptr) continue;
            JpegImage image{};
            DecodeJpeg(item->Data, item->Size, &image);
            out.push_back({std::vector<uint8_t>(item->Data, item->Data + item->Size),
                           int(image.Width), int(image.Height)});
            FreeJpegImage(&image);
        }
        return out;
    }();
    return set;
}

const std::vector<Picture>& EncodedSet()
{
    static std::vector<Picture> set = [] {
        std::vector<Picture> out;
        const int sides[][2] = {{1024, 2}, {512, 31}, {256, 5}, {128, 4}};
        uint32_t seed = 1;
        for (const auto& side : sides)
            for (int i = 0; i < side[1]; i++, seed++)
                out.push_back({EncodeWithLibjpeg(MakeTestPicture(side[0], side[0], seed), side[0],
                                                 side[0], 90),
                               side[0], side[0]});
        return out;
    }();
    return set;
}

const std::vector<Picture>& SetOf(benchmark::State& state)
{
    return state.range(0) == 0 ? EmbeddedSet() : EncodedSet();
}

double SetPixels(const std::vector<Picture>& set)
{
    double pixels = 0;
    for (const Picture& p : set) pixels += double(p.Width) * p.Height;
    return pixels;
}

void BM_Ours(benchmark::State& state)
{
    const std::vector<Picture>& set = SetOf(state);
    for (auto _ : state) {
        for (const Picture& p : set) {
            JpegImage image{};
            DecodeJpeg(p.Stream.data(), uint32_t(p.Stream.size()), &image);
            benchmark::DoNotOptimize(image.Pixels);
            FreeJpegImage(&image);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "Pictures" : "Encoded");
    state.counters["MP/s"] =
        benchmark::Counter(SetPixels(set) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The plain code-by-code routines (list search, window rebuilt per read), for the record.
void BM_OursPlain(benchmark::State& state)
{
    const std::vector<Picture>& set = SetOf(state);
    Jpeg_UseReferenceScan = true;
    for (auto _ : state) {
        for (const Picture& p : set) {
            JpegImage image{};
            DecodeJpeg(p.Stream.data(), uint32_t(p.Stream.size()), &image);
            benchmark::DoNotOptimize(image.Pixels);
            FreeJpegImage(&image);
        }
    }
    Jpeg_UseReferenceScan = false;
    state.SetLabel(state.range(0) == 0 ? "Pictures" : "Encoded");
    state.counters["MP/s"] =
        benchmark::Counter(SetPixels(set) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void DecodeWithTurbo(const Picture& p, bool fancy, std::vector<uint8_t>* out)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, p.Stream.data(), static_cast<unsigned long>(p.Stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = fancy ? TRUE : FALSE;
    jpeg_start_decompress(&cinfo);
    out->resize(size_t(cinfo.output_width) * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        int n = 0;
        for (; n < 16 && cinfo.output_scanline + JDIMENSION(n) < cinfo.output_height; n++)
            rows[n] =
                &(*out)[size_t(cinfo.output_scanline + JDIMENSION(n)) * cinfo.output_width * 4];
        jpeg_read_scanlines(&cinfo, rows, JDIMENSION(n));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void BM_LibjpegTurbo(benchmark::State& state)
{
    const std::vector<Picture>& set = SetOf(state);
    bool fancy = state.range(1) != 0;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        for (const Picture& p : set) {
            DecodeWithTurbo(p, fancy, &out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "Pictures " : "Encoded ") +
                   (fancy ? "Fancy" : "Merged"));
    state.counters["MP/s"] =
        benchmark::Counter(SetPixels(set) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Argument 0: 0 = the embedded pictures, 1 = the encoded set; argument 1: fancy upsampling.
BENCHMARK(BM_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursPlain)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurbo)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
