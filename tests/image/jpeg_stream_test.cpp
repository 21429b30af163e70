// Whole streams: libjpeg-turbo as the peer, the lookup/bit-buffer scan against the plain
// code-by-code scan (on real streams and on damaged ones), the parser's cases, the record.
// The cases that compare pixels exactly run once with each of the lookup decoder's sample
// stores (AVX2 and portable), so a CPU with AVX2 checks the portable one too.
#include "assets/resources.h"
#include "image/decoder_state.h"
#include "image/jpeg_decoder.h"
#include "tests/image/jpeg_test_support.h"
#include "tests/image/record_check.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct Decode {
    JpegImage Image{};
    const uint8_t* ScanEnd = nullptr;
    int ScanEndBitPos = -1;
    Decode(const std::vector<uint8_t>& stream, bool reference, JpegImage start = JpegImage{})
    {
        Image = start;
        Jpeg_UseReferenceScan = reference;
        DecoderState.ScanEndCursor = nullptr;
        DecoderState.ScanEndBitPos = 0;
        DecodeJpeg(stream.data(), uint32_t(stream.size()), &Image);
        Jpeg_UseReferenceScan = false;
        ScanEnd = DecoderState.ScanEndCursor;
        ScanEndBitPos = DecoderState.ScanEndBitPos;
    }
    ~Decode() { FreeJpegImage(&Image); }
    size_t PixelCount() const { return size_t(Image.PaddedWidth) * Image.PaddedHeight; }
};

bool NoTablesLeft()
{
    const JpegDecoderState& d = DecoderState;
    for (int id = 0; id < 4; id++)
        if (d.QuantTables[id] || d.DcCodes[id] || d.DcSymbols[id] || d.AcCodes[id] ||
            d.AcSymbols[id])
            return false;
    return d.QuantMaxId == 0 && d.DcMaxId == 0 && d.AcMaxId == 0;
}

// Both scan decoders on one stream: same record, same pixels, same end of scan; each record
// describes its buffer.
void ExpectScansAgree(const std::vector<uint8_t>& stream, const std::string& what)
{
    Decode fast(stream, false), plain(stream, true);
    ASSERT_EQ(fast.Image.Pixels == nullptr, plain.Image.Pixels == nullptr) << what;
    ASSERT_TRUE(RecordDescribesBuffer(fast.Image)) << what;
    ASSERT_TRUE(RecordDescribesBuffer(plain.Image)) << what;
    EXPECT_EQ(fast.ScanEnd, plain.ScanEnd) << what;
    EXPECT_EQ(fast.ScanEndBitPos, plain.ScanEndBitPos) << what;
    if (fast.Image.Pixels != nullptr) {
        ASSERT_EQ(fast.PixelCount(), plain.PixelCount()) << what;
        ASSERT_EQ(std::memcmp(fast.Image.Pixels, plain.Image.Pixels, fast.PixelCount() * 4), 0)
            << what;
    }
    EXPECT_TRUE(NoTablesLeft()) << what;
}

// The lookup decoder's two stores of a transformed block's samples: AVX2 (what a CPU with
// it runs) and portable (what any other runs). The pixel-exact cases below run with each.
enum class SampleStore { Avx2, Portable };

const char* Name(SampleStore store) { return store == SampleStore::Avx2 ? "Avx2" : "Portable"; }
std::string SampleStoreName(const ::testing::TestParamInfo<SampleStore>& info)
{
    return Name(info.param);
}
// How GoogleTest shows the parameter in its messages.
void PrintTo(SampleStore store, std::ostream* out) { *out << Name(store); }

class EachSampleStore : public ::testing::TestWithParam<SampleStore> {
protected:
    void SetUp() override
    {
        if (GetParam() == SampleStore::Avx2 && !CpuHasAvx2())
            GTEST_SKIP() << "this CPU has no AVX2: the AVX2 sample store cannot run here";
        Jpeg_UsePortableStore = GetParam() == SampleStore::Portable;
    }
    void TearDown() override { Jpeg_UsePortableStore = false; }
};

const SampleStore Sample_Stores[] = {SampleStore::Avx2, SampleStore::Portable};

struct PeerCase {
    int Width, Height, Quality;
};
const PeerCase Peer_Cases[] = {{128, 128, 90},   {129, 200, 75}, {256, 256, 50}, {512, 512, 95},
                               {1024, 1024, 90}, {200, 129, 30}, {16, 16, 100},  {8, 8, 90},
                               {1, 1, 90},       {333, 77, 85},  {64, 64, 10}};

// The largest difference allowed between this decoder and libjpeg-turbo (accurate integer
// IDCT, chroma replicated) on any channel of any pixel. libjpeg rounds its colour products and
// uses 13-bit transform constants; ours floors each product and uses 6-bit ones, which err
// most on strong edges. Measured: 4 levels on the encoded cases below, 8 on the embedded
// pictures (text cards and icons), where 99.4% of samples differ by at most 2 (76.5% by 0).
constexpr int Peer_Bound = 8;

} // namespace

using JpegPeer = EachSampleStore;
INSTANTIATE_TEST_SUITE_P(SampleStore, JpegPeer, ::testing::ValuesIn(Sample_Stores),
                         SampleStoreName);

TEST_P(JpegPeer, WithinABoundOfLibjpegAndBothScansAgree)
{
    int overall = 0;
    for (const PeerCase& c : Peer_Cases) {
        std::vector<uint8_t> stream =
            EncodeWithLibjpeg(MakeTestPicture(c.Width, c.Height, uint32_t(c.Width + c.Quality)),
                              c.Width, c.Height, c.Quality);
        int width = 0, height = 0;
        std::vector<uint8_t> peer = DecodeWithLibjpeg(stream, &width, &height);
        Decode ours(stream, false);
        ASSERT_NE(ours.Image.Pixels, nullptr) << c.Width << "x" << c.Height;
        ASSERT_EQ(int(ours.Image.Width), width);
        ASSERT_EQ(int(ours.Image.Height), height);
        EXPECT_EQ(ours.Image.PaddedWidth, (uint32_t(width) + 15) / 16 * 16);
        EXPECT_EQ(ours.Image.PaddedHeight, (uint32_t(height) + 15) / 16 * 16);
        int worst = 0;
        double sum = 0;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                uint32_t p = ours.Image.Pixels[size_t(y) * ours.Image.PaddedWidth + x];
                ASSERT_EQ(p >> 24, 0u);
                const uint8_t* q = &peer[(size_t(y) * width + x) * 3];
                int diffs[3] = {int(p >> 16 & 255) - q[0], int(p >> 8 & 255) - q[1],
                                int(p & 255) - q[2]};
                for (int d : diffs) {
                    worst = std::max(worst, std::abs(d));
                    sum += std::abs(d);
                }
            }
        }
        std::printf("peer %4dx%-4d q%-3d: max %d levels, mean %.3f\n", c.Width, c.Height, c.Quality,
                    worst, sum / (3.0 * width * height));
        EXPECT_LE(worst, Peer_Bound) << c.Width << "x" << c.Height << " q" << c.Quality;
        overall = std::max(overall, worst);

        // The scan ends behind its last bit: on EOI's 0xFF, or on the byte before it.
        const uint8_t* eoi = stream.data() + stream.size() - 2;
        EXPECT_TRUE(ours.ScanEnd == eoi ? ours.ScanEndBitPos == 0
                                        : ours.ScanEnd == eoi - 1 && ours.ScanEndBitPos > 0);
        ExpectScansAgree(stream, std::to_string(c.Width) + "x" + std::to_string(c.Height));
    }
    std::printf("peer bound over all cases: %d levels\n", overall);
}

// The 41 pictures built into the program: each is of the supported form, both scan decoders
// agree on it, and it stays within the peer bound of libjpeg-turbo.
using JpegEmbedded = EachSampleStore;
INSTANTIATE_TEST_SUITE_P(SampleStore, JpegEmbedded, ::testing::ValuesIn(Sample_Stores),
                         SampleStoreName);

TEST_P(JpegEmbedded, EveryPictureDecodesAsThePeerDoes)
{
    int worst = 0, count = 0;
    double samples = 0, histogram[256] = {};
    for (const EmbeddedResource* item : Embedded_Images) {
        if (item == nullptr) continue;
        count++;
        std::vector<uint8_t> stream(item->Data, item->Data + item->Size);
        Decode ours(stream, false);
        ASSERT_NE(ours.Image.Pixels, nullptr) << item->Name;
        uint32_t side = ours.Image.Width;
        EXPECT_EQ(ours.Image.Height, side) << item->Name;
        EXPECT_TRUE(side >= 128 && side <= 1024 && (side & (side - 1)) == 0) << item->Name;
        EXPECT_EQ(ours.Image.PaddedWidth, side) << item->Name;
        int width = 0, height = 0;
        std::vector<uint8_t> peer = DecodeWithLibjpeg(stream, &width, &height);
        for (size_t i = 0; i < size_t(width) * height; i++) {
            uint32_t p = ours.Image.Pixels[i];
            const uint8_t* q = &peer[i * 3];
            int diffs[3] = {std::abs(int(p >> 16 & 255) - q[0]), std::abs(int(p >> 8 & 255) - q[1]),
                            std::abs(int(p & 255) - q[2])};
            for (int d : diffs) {
                worst = std::max(worst, d);
                histogram[d]++;
                samples++;
            }
        }
        ExpectScansAgree(stream, item->Name);
    }
    std::printf(
        "embedded pictures: %d, max difference from libjpeg-turbo %d levels; share of samples"
        " by difference:",
        count, worst);
    for (int d = 0; d <= worst; d++) std::printf(" %d: %.5f%%", d, 100 * histogram[d] / samples);
    std::printf("\n");
    EXPECT_LE(worst, Peer_Bound);
    EXPECT_GT(histogram[0] + histogram[1] + histogram[2], 0.99 * samples); // no systematic drift
}

TEST(JpegLayout, PaddedSizesAndBlockCounts)
{
    struct Case {
        int w, h;
        uint32_t pw, ph, cols, rows;
    };
    const Case cases[] = {
        {128, 128, 128, 128, 16, 16}, {129, 200, 144, 208, 18, 26}, {1, 1, 16, 16, 2, 2}};
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = EncodeWithLibjpeg(MakeTestPicture(c.w, c.h, 3), c.w, c.h, 80);
        Decode d(stream, false);
        ASSERT_NE(d.Image.Pixels, nullptr);
        EXPECT_EQ(d.Image.PaddedWidth, c.pw);
        EXPECT_EQ(d.Image.PaddedHeight, c.ph);
        EXPECT_EQ(DecoderState.BlockCols, c.cols);
        EXPECT_EQ(DecoderState.BlockRows, c.rows);
        EXPECT_EQ(DecoderState.RowLength, c.pw);
        // Every value of the buffer, padding included, is a written pixel (top byte 0).
        for (size_t i = 0; i < d.PixelCount(); i++) ASSERT_EQ(d.Image.Pixels[i] >> 24, 0u) << i;
    }
}

// The parser's cases compare pixels too; the field checks beside them run with each store
// only because a suite has one fixture.
using JpegParser = EachSampleStore;
INSTANTIATE_TEST_SUITE_P(SampleStore, JpegParser, ::testing::ValuesIn(Sample_Stores),
                         SampleStoreName);

TEST_P(JpegParser, CasesInsideAndOutsideTheForm)
{
    std::vector<uint8_t> base = EncodeWithLibjpeg(MakeTestPicture(40, 24, 5), 40, 24, 80);
    Decode reference(base, false);
    ASSERT_NE(reference.Image.Pixels, nullptr);
    for (const ParserCase& c : Parser_Cases) {
        std::vector<uint8_t> stream = c.Edit(SplitJpeg(base), base);
        JpegImage start = {7, 9, 11, 13, nullptr};
        Decode d(stream, false, start);
        EXPECT_TRUE(NoTablesLeft()) << c.Name;
        EXPECT_TRUE(RecordDescribesBuffer(d.Image)) << c.Name;
        switch (c.Expect) {
        case ParserOutcome::SamePicture:
            ASSERT_NE(d.Image.Pixels, nullptr) << c.Name;
            EXPECT_EQ(d.Image.Width, 40u) << c.Name;
            EXPECT_EQ(d.Image.Height, 24u) << c.Name;
            EXPECT_EQ(
                std::memcmp(d.Image.Pixels, reference.Image.Pixels, reference.PixelCount() * 4), 0)
                << c.Name;
            break;
        case ParserOutcome::SomePicture: EXPECT_NE(d.Image.Pixels, nullptr) << c.Name; break;
        case ParserOutcome::NoPicture:
            EXPECT_EQ(d.Image.Pixels, nullptr) << c.Name;
            EXPECT_EQ(d.Image.PaddedWidth, 11u) << c.Name; // written only when a scan starts
            break;
        }
        ExpectScansAgree(stream, c.Name);
    }
}

TEST_P(JpegParser, FieldsAreWrittenAtTheirSegments)
{
    std::vector<uint8_t> base = EncodeWithLibjpeg(MakeTestPicture(40, 24, 5), 40, 24, 80);
    std::vector<JpegSegment> s = SplitJpeg(base);
    // Non-JFIF APP0 before SOF0: the old Width and Height stay.
    std::vector<JpegSegment> notJfif = s;
    notJfif[size_t(FindSegment(notJfif, 0xE0))].Bytes[6] = 'X';
    Decode a(JoinJpeg(notJfif), false, JpegImage{7, 9, 11, 13, nullptr});
    EXPECT_EQ(a.Image.Width, 7u);
    EXPECT_EQ(a.Image.Height, 9u);
    EXPECT_EQ(a.Image.Pixels, nullptr);
    // EOI before SOS: Width and Height from SOF0, padded sizes untouched, no pixels.
    std::vector<JpegSegment> tablesOnly = s;
    tablesOnly.erase(tablesOnly.begin() + FindSegment(tablesOnly, 0xDA));
    Decode b(JoinJpeg(tablesOnly), false, JpegImage{7, 9, 11, 13, nullptr});
    EXPECT_EQ(b.Image.Width, 40u);
    EXPECT_EQ(b.Image.Height, 24u);
    EXPECT_EQ(b.Image.PaddedWidth, 11u);
    EXPECT_EQ(b.Image.Pixels, nullptr);
}

// Damaged streams: bytes flipped, 0xFF pairs and stray markers put into the entropy data,
// table counts changed (over-full and sparse Huffman tables), streams cut short. The two
// scan decoders must agree on every one.
using JpegScan = EachSampleStore;
INSTANTIATE_TEST_SUITE_P(SampleStore, JpegScan, ::testing::ValuesIn(Sample_Stores),
                         SampleStoreName);

TEST_P(JpegScan, LookupDecoderMatchesPlainDecoderOnDamagedStreams)
{
    const std::vector<std::vector<uint8_t>> streams = DamagedStreams(3000);
    int decoded = 0;
    for (size_t iteration = 0; iteration < streams.size(); iteration++) {
        const std::vector<uint8_t>& s = streams[iteration];
        if (LargestFrameArea(s.data(), s.size()) > 256 * 256) continue;
        ExpectScansAgree(s, "iteration " + std::to_string(iteration));
        if (HasFatalFailure()) return;
        decoded++;
    }
    EXPECT_GT(decoded, 2500);
}

// The bound the fuzzer decodes under: a buffer up to the bound is allocated and decoded as
// without one; a larger one ends the decode at SOS as a failed allocation does: no pixels, the
// size of the frame header, padded sizes untouched (the scan never started), no table left.
TEST(JpegBufferLimit, ABufferAboveTheLimitEndsTheDecodeAsAFailedAllocation)
{
    std::vector<uint8_t> stream = EncodeWithLibjpeg(MakeTestPicture(40, 24, 5), 40, 24, 80);
    const uint64_t bytes = 48 * 32 * 4; // the padded 48 x 32 pixels
    Decode unbounded(stream, false);
    ASSERT_NE(unbounded.Image.Pixels, nullptr);
    struct Case {
        uint64_t Limit;
        bool Decodes;
    };
    const Case cases[] = {{bytes, true}, {bytes + 1, true}, {bytes - 1, false}, {0, false}};
    for (const Case& c : cases) {
        Jpeg_PixelBufferLimit = c.Limit;
        Decode bounded(stream, false, JpegImage{7, 9, 11, 13, nullptr});
        Jpeg_PixelBufferLimit = UINT64_MAX;
        EXPECT_TRUE(NoTablesLeft()) << c.Limit;
        EXPECT_EQ(bounded.Image.Width, 40u) << c.Limit;
        EXPECT_EQ(bounded.Image.Height, 24u) << c.Limit;
        if (c.Decodes) {
            ASSERT_NE(bounded.Image.Pixels, nullptr) << c.Limit;
            EXPECT_EQ(bounded.Image.PaddedWidth, 48u) << c.Limit;
            EXPECT_EQ(bounded.Image.PaddedHeight, 32u) << c.Limit;
            EXPECT_EQ(std::memcmp(bounded.Image.Pixels, unbounded.Image.Pixels, bytes), 0)
                << c.Limit;
        } else {
            EXPECT_EQ(bounded.Image.Pixels, nullptr) << c.Limit;
            EXPECT_EQ(bounded.Image.PaddedWidth, 11u) << c.Limit;
            EXPECT_EQ(bounded.Image.PaddedHeight, 13u) << c.Limit;
        }
    }
}

TEST(JpegRecord, FreeJpegImageClearsAllFields)
{
    std::vector<uint8_t> stream = EncodeWithLibjpeg(MakeTestPicture(20, 20, 9), 20, 20, 80);
    JpegImage image{};
    DecodeJpeg(stream.data(), uint32_t(stream.size()), &image);
    ASSERT_NE(image.Pixels, nullptr);
    FreeJpegImage(&image);
    EXPECT_EQ(image.Width, 0u);
    EXPECT_EQ(image.Height, 0u);
    EXPECT_EQ(image.PaddedWidth, 0u);
    EXPECT_EQ(image.PaddedHeight, 0u);
    EXPECT_EQ(image.Pixels, nullptr);
    JpegImage empty = {5, 6, 7, 8, nullptr};
    FreeJpegImage(&empty);
    EXPECT_EQ(empty.Width + empty.Height + empty.PaddedWidth + empty.PaddedHeight, 0u);
}

TEST(JpegRecord, DecodeJpegResourceFindsTheStreamByName)
{
    std::vector<uint8_t> stream = EncodeWithLibjpeg(MakeTestPicture(32, 32, 4), 32, 32, 80);
    const EmbeddedResource items[] = {
        {"Dialog", "DIALOG", stream.data(), uint32_t(stream.size())},
        {"Picture", "RCDATA", stream.data(), uint32_t(stream.size())},
    };
    const EmbeddedModule module = {items, 2};
    Decode direct(stream, false);
    JpegImage image{};
    DecodeJpegResource(&module, "Picture", &image);
    ASSERT_NE(image.Pixels, nullptr);
    EXPECT_EQ(image.Width, 32u);
    EXPECT_EQ(std::memcmp(image.Pixels, direct.Image.Pixels, direct.PixelCount() * 4), 0);
    FreeJpegImage(&image);
    JpegImage missing = {1, 2, 3, 4, nullptr};
    DecodeJpegResource(&module, "Dialog", &missing); // not RCDATA
    EXPECT_EQ(missing.Pixels, nullptr);
    DecodeJpegResource(&module, "Nothing", &missing);
    EXPECT_EQ(missing.Pixels, nullptr);
    EXPECT_TRUE(NoTablesLeft());
}
