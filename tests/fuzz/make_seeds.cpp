// Writes the fuzzer's seed corpus: small baseline 4:2:0 streams encoded by libjpeg at several
// sizes and qualities, and a few cut or damaged variants, into the directory given.
#include "tests/image/jpeg_test_support.h"

#include <cstdio>
#include <string>

static void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    const int sizes[][3] = {{16, 16, 90}, {8, 8, 50}, {33, 17, 75}, {48, 32, 100},
                            {64, 64, 20}, {1, 1, 90}, {24, 40, 95}, {96, 80, 60}};
    int n = 0;
    for (const auto& s : sizes) {
        std::vector<uint8_t> stream =
            EncodeWithLibjpeg(MakeTestPicture(s[0], s[1], uint32_t(n)), s[0], s[1], s[2]);
        Write(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".jpg", stream);
        std::vector<uint8_t> cut(stream.begin(), stream.begin() + long(stream.size() * 3 / 4));
        Write(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".jpg", cut);
    }
    return 0;
}
