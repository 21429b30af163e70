// What is built in and shipped: the 41 picture streams (their exact segment sequence, their
// sides, their names in load order, and that the program's own decoder turns each into a
// picture of that side), the icon, and the music file next to the executable.
#include "assets/resources.h"
#include "image/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The streams in load order: records 0-26, then the letters 35-40, then the icons 27-34.
struct Expected {
    const char* Name;
    uint32_t Side;
};
const Expected Load_Order[Embedded_Image_Count] = {
    {"ConeNet", 256},      {"CubeFront", 256},    {"CubeMain", 128},     {"Eye", 256},
    {"TunnelWall", 128},   {"Flare", 256},        {"Glow", 128},         {"Streaks", 128},
    {"WarningCard", 1024}, {"EventCard", 1024},   {"ModelerShot", 512},  {"PaintShot", 512},
    {"SoundShot", 512},    {"CodeShot", 512},     {"Creation", 512},     {"CodeCard", 512},
    {"PaintCard", 512},    {"ModelCard", 512},    {"SoundCard", 512},    {"MovieFrames0", 512},
    {"MovieFrames1", 512}, {"MovieFrames2", 512}, {"MovieFrames3", 512}, {"MovieFrames4", 512},
    {"MovieFrames5", 512}, {"MovieFrames6", 512}, {"MovieFrames7", 512}, {"Letters0", 512},
    {"Letters1", 512},     {"Letters2", 512},     {"Letters3", 512},     {"Letters4", 512},
    {"Letters5", 512},     {"IconSet0", 512},     {"IconSet1", 512},     {"IconSet2", 512},
    {"IconSet3", 512},     {"IconSet4", 512},     {"IconSet5", 512},     {"IconSet6", 512},
    {"IconSet7", 512},
};

uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// Walks one stream and returns "" when it has exactly the form the decoder is built for,
// else what differs: SOI; APP0 JFIF 1.01, no density units, 1:1, no thumbnail; COM; DQT 0;
// DQT 1; SOF0 8-bit side x side, component 1 2x2 on table 0, 2 and 3 1x1 on table 1; DHT
// DC0, AC0, DC1, AC1; SOS over the three components (0..63, Ah = Al = 0); the scan, where
// every 0xFF is stuffed (no restart markers); EOI as the last two bytes. Outside the scan
// a 0xFF byte only starts a marker (T.81 B.1.1.2).
std::string StreamFormProblem(const uint8_t* d, uint32_t size, uint32_t side)
{
    if (size < 4 || d[0] != 0xFF || d[1] != 0xD8) return "no SOI";
    const uint8_t markers[] = {0xE0, 0xFE, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA};
    const uint8_t dht_classes[] = {0x00, 0x10, 0x01, 0x11};
    uint32_t pos = 2;
    for (int seg = 0; seg < 10; seg++) {
        if (pos + 4 > size) return "stream ends in the header";
        if (d[pos] != 0xFF || d[pos + 1] != markers[seg])
            return "segment " + std::to_string(seg) + " is not the expected marker";
        uint32_t len = Be16(d + pos + 2);
        if (len < 2 || pos + 2 + len > size) return "segment length out of range";
        const uint8_t* body = d + pos + 4;
        uint32_t n = len - 2;
        if (std::memchr(body, 0xFF, n) != nullptr) return "0xFF inside a segment";
        switch (seg) {
        case 0: {
            const uint8_t app0[] = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
            if (n != sizeof app0 || std::memcmp(body, app0, n) != 0) return "APP0 differs";
            break;
        }
        case 1:
            if (n == 0 || n > 64) return "COM is not short";
            break;
        case 2:
        case 3:
            if (n != 65 || body[0] != seg - 2) return "DQT is not one 8-bit table of id 0/1";
            break;
        case 4: {
            // clang-format off
            const uint8_t sof[] = {8, uint8_t(side >> 8), uint8_t(side),
                                   uint8_t(side >> 8), uint8_t(side),
                                   3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
            // clang-format on
            if (n != sizeof sof || std::memcmp(body, sof, n) != 0)
                return "SOF0 differs (sides or sampling)";
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8: {
            if (n < 17 || body[0] != dht_classes[seg - 5])
                return "DHT order is not DC0 AC0 DC1 AC1";
            uint32_t count = 0;
            for (int i = 1; i <= 16; i++) count += body[i];
            if (n != 17 + count) return "DHT holds more than one table";
            break;
        }
        case 9: {
            const uint8_t sos[] = {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
            if (n != sizeof sos || std::memcmp(body, sos, n) != 0) return "SOS differs";
            break;
        }
        }
        pos += 2 + len;
    }
    if (size < pos + 2 || d[size - 2] != 0xFF || d[size - 1] != 0xD9) return "no EOI at the end";
    for (uint32_t i = pos; i < size - 2; i++) {
        if (d[i] == 0xFF && d[i + 1] != 0x00)
            return "marker inside the scan at byte " + std::to_string(i);
        if (d[i] == 0xFF) i++;
    }
    return "";
}

TEST(EmbeddedPictures, FortyOneStreamsInLoadOrderWithTheirNames)
{
    for (int i = 0; i < Embedded_Image_Count; i++) {
        const EmbeddedResource* r = Embedded_Images[i];
        ASSERT_NE(r, nullptr) << "image " << i + 1;
        EXPECT_STREQ(r->Name, Load_Order[i].Name) << "image " << i + 1;
        EXPECT_STREQ(r->Type, "RCDATA");
        EXPECT_EQ(FindEmbeddedResource(&Program_Module, Load_Order[i].Name, "RCDATA"), r);
    }
}

TEST(EmbeddedPictures, EveryStreamHasExactlyTheBaselineFormAndItsSide)
{
    for (int i = 0; i < Embedded_Image_Count; i++) {
        const EmbeddedResource* r = Embedded_Images[i];
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(StreamFormProblem(r->Data, r->Size, Load_Order[i].Side), "")
            << Load_Order[i].Name;
    }
}

TEST(EmbeddedPictures, TheFormCheckCatchesDeviations)
{
    // One good stream, then single-byte faults the check must see.
    const EmbeddedResource* r = Embedded_Images[6]; // Glow, 128
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> good(r->Data, r->Data + r->Size);
    ASSERT_EQ(StreamFormProblem(good.data(), uint32_t(good.size()), 128), "");
    EXPECT_NE(StreamFormProblem(good.data(), uint32_t(good.size()), 256), "") << "wrong side";
    struct Fault {
        const char* What;
        size_t Offset;
        uint8_t Value;
    };
    // Offsets in the header: SOI 0, APP0 2 (density unit at 2+4+7 = 13), COM next.
    const Fault faults[] = {
        {"density unit dots per inch", 13, 1},
        {"SOI broken", 1, 0xD9},
        {"EOI missing", good.size() - 1, 0x00},
    };
    for (const Fault& f : faults) {
        std::vector<uint8_t> bad = good;
        bad[f.Offset] = f.Value;
        EXPECT_NE(StreamFormProblem(bad.data(), uint32_t(bad.size()), 128), "") << f.What;
    }
    // A restart marker in the middle of the scan.
    std::vector<uint8_t> rst = good;
    rst[rst.size() / 2] = 0xFF;
    rst[rst.size() / 2 + 1] = 0xD0;
    EXPECT_NE(StreamFormProblem(rst.data(), uint32_t(rst.size()), 128), "");
    // Chroma sampled 2x2 as well (SOF0 component 2's sampling byte).
    std::vector<uint8_t> sampling = good;
    for (size_t i = 2; i + 1 < sampling.size(); i++)
        if (sampling[i] == 0xFF && sampling[i + 1] == 0xC0) {
            sampling[i + 4 + 10] = 0x22;
            break;
        }
    EXPECT_NE(StreamFormProblem(sampling.data(), uint32_t(sampling.size()), 128), "");
}

TEST(EmbeddedPictures, EveryStreamDecodesToAPictureOfItsSide)
{
    for (int i = 0; i < Embedded_Image_Count; i++) {
        const EmbeddedResource* r = Embedded_Images[i];
        ASSERT_NE(r, nullptr);
        JpegImage image{};
        DecodeJpeg(r->Data, r->Size, &image);
        ASSERT_NE(image.Pixels, nullptr) << Load_Order[i].Name;
        EXPECT_EQ(image.Width, Load_Order[i].Side) << Load_Order[i].Name;
        EXPECT_EQ(image.Height, Load_Order[i].Side) << Load_Order[i].Name;
        EXPECT_EQ(image.PaddedWidth, Load_Order[i].Side);
        EXPECT_EQ(image.PaddedHeight, Load_Order[i].Side);
        // Not a flat field: every picture has some contrast.
        uint32_t lo = 255, hi = 0;
        for (uint32_t p = 0; p < image.Width * image.Height; p++) {
            uint32_t g = (image.Pixels[p] >> 8) & 0xFF;
            lo = g < lo ? g : lo;
            hi = g > hi ? g : hi;
        }
        EXPECT_GT(hi - lo, 64u) << Load_Order[i].Name;
        FreeJpegImage(&image);
    }
}

// Colours the intro scene relies on: both cards have white corners (the side panels show the
// event card's corner texel), the letters and icons are on black.
TEST(EmbeddedPictures, CardCornersWhiteLettersAndIconsOnBlack)
{
    struct Case {
        int Image;  // load position, 0-based
        bool White; // corner white, else black
    };
    const Case cases[] = {{8, true},   {9, true},   {27, false}, {32, false},
                          {33, false}, {40, false}, {15, false}};
    for (const Case& c : cases) {
        JpegImage image{};
        DecodeJpeg(Embedded_Images[c.Image]->Data, Embedded_Images[c.Image]->Size, &image);
        ASSERT_NE(image.Pixels, nullptr);
        const uint32_t w = image.Width, h = image.Height;
        for (uint32_t p : {0u, w - 1, (h - 1) * w, h * w - 1}) {
            uint32_t px = image.Pixels[p];
            for (int shift : {0, 8, 16}) {
                uint32_t v = (px >> shift) & 0xFF;
                if (c.White)
                    EXPECT_GE(v, 250u) << Load_Order[c.Image].Name;
                else
                    EXPECT_LE(v, 8u) << Load_Order[c.Image].Name;
            }
        }
        FreeJpegImage(&image);
    }
}

// The pictures decode in colour, not just in brightness: samples whose colour the pictures
// are made of (yellow warning triangle and smiley, brown wood, red metal, blue-green cells,
// the code editor's dark page: the credits add that screenshot over its card, so a light page
// would drown the card's white letters).
TEST(EmbeddedPictures, DecodedColoursAreThePictures)
{
    struct Sample {
        int Image;     // load position, 0-based
        uint32_t X, Y; // pixel; X = Y = ~0u for the picture's mean
        int R, G, B;   // expected, within Tolerance
    };
    const int Tolerance = 24;
    const Sample samples[] = {
        {8, 400, 560, 255, 205, 0},  // WarningCard: the triangle
        {9, 400, 420, 255, 204, 0},  // EventCard: the smiley's face
        {4, 64, 64, 114, 68, 32},    // TunnelWall: the wooden band
        {0, ~0u, ~0u, 60, 12, 34},   // ConeNet: dark red and magenta on average
        {2, ~0u, ~0u, 44, 135, 117}, // CubeMain: blue-green on average
        {13, 490, 300, 31, 32, 37},  // CodeShot: the page right of the code, blue-black
        {13, ~0u, ~0u, 64, 67, 72},  // CodeShot: dark on average (grey frame, dark page)
    };
    for (const Sample& s : samples) {
        JpegImage image{};
        DecodeJpeg(Embedded_Images[s.Image]->Data, Embedded_Images[s.Image]->Size, &image);
        ASSERT_NE(image.Pixels, nullptr);
        double r = 0, g = 0, b = 0;
        if (s.X == ~0u) {
            const uint32_t n = image.Width * image.Height;
            for (uint32_t p = 0; p < n; p++) {
                r += (image.Pixels[p] >> 16) & 0xFF;
                g += (image.Pixels[p] >> 8) & 0xFF;
                b += image.Pixels[p] & 0xFF;
            }
            r /= n, g /= n, b /= n;
        } else {
            const uint32_t px = image.Pixels[s.Y * image.PaddedWidth + s.X];
            r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
        }
        EXPECT_NEAR(r, s.R, Tolerance) << Load_Order[s.Image].Name;
        EXPECT_NEAR(g, s.G, Tolerance) << Load_Order[s.Image].Name;
        EXPECT_NEAR(b, s.B, Tolerance) << Load_Order[s.Image].Name;
        FreeJpegImage(&image);
    }
}

TEST(EmbeddedIcon, OneThirtyTwoPixelImageOfSixteenColoursWithAMask)
{
    const EmbeddedResource* icon = FindEmbeddedResource(&Program_Module, "ICON", "ICON");
    ASSERT_NE(icon, nullptr);
    const uint8_t* d = icon->Data;
    ASSERT_GE(icon->Size, 22u + 40u);
    EXPECT_EQ(d[0] | d[1] << 8, 0); // reserved
    EXPECT_EQ(d[2] | d[3] << 8, 1); // type: icon
    EXPECT_EQ(d[4] | d[5] << 8, 1); // one image
    EXPECT_EQ(d[6], 32);            // width
    EXPECT_EQ(d[7], 32);            // height
    EXPECT_EQ(d[8], 16);            // colours
    uint32_t bytes = d[14] | d[15] << 8 | d[16] << 16 | uint32_t(d[17]) << 24;
    uint32_t offset = d[18] | d[19] << 8 | d[20] << 16 | uint32_t(d[21]) << 24;
    ASSERT_EQ(offset + bytes, icon->Size);
    const uint8_t* bmp = d + offset;
    EXPECT_EQ(bmp[0], 40); // BITMAPINFOHEADER
    EXPECT_EQ(bmp[4], 32); // width
    EXPECT_EQ(bmp[8], 64); // height: image and mask
    EXPECT_EQ(bmp[14], 4); // bits per pixel
    EXPECT_EQ(bytes, 40u + 16 * 4 + 32 * 16 + 32 * 4);
    // The mask: corners transparent, centre opaque (rows bottom-up, 1 = transparent).
    const uint8_t* mask = bmp + 40 + 64 + 32 * 16;
    EXPECT_EQ(mask[0] & 0x80, 0x80);
    EXPECT_EQ(mask[31 * 4 + 3] & 0x01, 0x01);
    EXPECT_EQ(mask[16 * 4 + 2] & 0x80, 0x00);
}

// The music file the run command's working directory holds: MPEG-1 Layer III frames from
// the first to the last byte (after an ID3v2 tag, before an optional ID3v1 tag), every one
// at 44.1 kHz with two channels, together at least 112 seconds.
TEST(Music, ValidMp3OfAtLeast112SecondsAt44kHzStereo)
{
    std::FILE* f = std::fopen(TH_MUSIC_FILE, "rb");
    ASSERT_NE(f, nullptr) << TH_MUSIC_FILE;
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    ASSERT_GT(d.size(), 10u);

    size_t pos = 0;
    if (d[0] == 'I' && d[1] == 'D' && d[2] == '3') {
        size_t tag = (size_t(d[6] & 0x7F) << 21) | (size_t(d[7] & 0x7F) << 14) |
                     (size_t(d[8] & 0x7F) << 7) | (d[9] & 0x7F);
        pos = 10 + tag;
    }
    size_t end = d.size();
    if (end >= 128 && std::memcmp(&d[end - 128], "TAG", 3) == 0) end -= 128;

    static const int kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                 112, 128, 160, 192, 224, 256, 320, 0};
    size_t frames = 0, audio_frames = 0;
    while (pos + 4 <= end) {
        const uint8_t* h = &d[pos];
        ASSERT_EQ(h[0], 0xFF) << "frame sync at " << pos;
        ASSERT_EQ(h[1] & 0xFE, 0xFA) << "MPEG-1 Layer III at " << pos;
        int rate_index = (h[2] >> 2) & 3;
        ASSERT_EQ(rate_index, 0) << "44.1 kHz at " << pos;
        int bitrate = kbps[h[2] >> 4];
        ASSERT_GT(bitrate, 0);
        int mode = h[3] >> 6;
        ASSERT_NE(mode, 3) << "two channels, not mono, at " << pos;
        size_t length = 144000 * size_t(bitrate) / 44100 + ((h[2] >> 1) & 1);
        ASSERT_LE(pos + length, end) << "truncated frame";
        // The encoder's info frame (Xing/Info tag) carries no audio.
        bool info = false;
        for (size_t k = pos + 4; k + 4 <= pos + 40 && k + 4 <= end; k++)
            if (std::memcmp(&d[k], "Xing", 4) == 0 || std::memcmp(&d[k], "Info", 4) == 0)
                info = true;
        frames++;
        if (!(frames == 1 && info)) audio_frames++;
        pos += length;
    }
    EXPECT_EQ(pos, end) << "bytes after the last frame";
    double seconds = audio_frames * 1152.0 / 44100.0;
    EXPECT_GE(seconds, 112.0);
    EXPECT_LE(seconds, 130.0);
}

} // namespace
