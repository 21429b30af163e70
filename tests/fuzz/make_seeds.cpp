// Writes the fuzzer's corpus into the directory given: small baseline 4:2:0 streams encoded by
// libjpeg at several sizes and qualities and cut short, the parser cases of the unit tests
// (segments reordered, added, changed or cut) on their picture, the first of the damaged
// streams that the scan tests decode, and that picture's stream with frame headers too large
// for the fuzzer's pixel buffer bound. The committed corpus (tests/fuzz/corpus) is this
// output; the embedded pictures are replayed from assets/pictures and not copied here.
#include "tests/image/jpeg_test_support.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

// How many of the scan tests' damaged streams go into the corpus.
constexpr int Damaged_Count = 150;

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIRECTORY\n");
        return 1;
    }
    const std::string dir = argv[1];
    bool ok = true;
    const int sizes[][3] = {{16, 16, 90}, {8, 8, 50}, {33, 17, 75}, {48, 32, 100},
                            {64, 64, 20}, {1, 1, 90}, {24, 40, 95}, {96, 80, 60}};
    int n = 0;
    for (const auto& s : sizes) {
        std::vector<uint8_t> stream =
            EncodeWithLibjpeg(MakeTestPicture(s[0], s[1], uint32_t(n)), s[0], s[1], s[2]);
        ok &= Write(dir + "/seed" + std::to_string(n++) + ".jpg", stream);
        std::vector<uint8_t> cut(stream.begin(), stream.begin() + long(stream.size() * 3 / 4));
        ok &= Write(dir + "/seed" + std::to_string(n++) + ".jpg", cut);
    }
    // The parser cases, on the picture the unit tests edit.
    std::vector<uint8_t> base = EncodeWithLibjpeg(MakeTestPicture(40, 24, 5), 40, 24, 80);
    for (size_t i = 0; i < Parser_Cases.size(); i++)
        ok &= Write(dir + "/parser" + std::to_string(i) + ".jpg",
                    Parser_Cases[i].Edit(SplitJpeg(base), base));
    std::vector<std::vector<uint8_t>> damaged = DamagedStreams(Damaged_Count);
    for (size_t i = 0; i < damaged.size(); i++)
        ok &= Write(dir + "/damaged" + std::to_string(i) + ".jpg", damaged[i]);
    // Frame headers too large for the fuzzer's pixel buffer bound (4 MiB), on the parser cases'
    // picture: 4096 x 4096 (64 MiB), 65535 x 16368 (just under 2^32 bytes: only the bound
    // refuses it) and 65535 x 16369 (2^32 bytes: the size check refuses it). The decode ends at
    // SOS with no picture. Sides far above the bound, so that a mutation of one of them rarely
    // makes a frame that is decoded, slowly, at a size that says nothing new.
    const int large[][2] = {{4096, 4096}, {65535, 16368}, {65535, 16369}};
    for (size_t i = 0; i < std::size(large); i++) {
        std::vector<JpegSegment> s = SplitJpeg(base);
        s[size_t(FindSegment(s, 0xC0))] = FrameOfSize(s, large[i][0], large[i][1]);
        ok &= Write(dir + "/large" + std::to_string(i) + ".jpg", JoinJpeg(s));
    }
    if (!ok) std::fprintf(stderr, "make_fuzz_seeds: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
