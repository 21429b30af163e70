// The entropy/block layer on hand-made bits: bit reader, Huffman tables and search, EXTEND,
// block decoding (DC prediction, ZRL, position 63, runs past the end, misses), the transform
// on DC-only blocks, chroma doubling and colour conversion.
#include "image/decoder_state.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Bits MSB first; a 0xFF data byte gets its stuffed 0x00; the tail is padded with 1-bits.
struct BitWriter {
    std::vector<uint8_t> Bytes;
    uint32_t Acc = 0;
    int Count = 0;
    int Total = 0;
    void Put(uint32_t bits, int n)
    {
        for (int i = n - 1; i >= 0; i--) {
            Acc = Acc << 1 | ((bits >> i) & 1);
            Total++;
            if (++Count == 8) {
                Bytes.push_back(uint8_t(Acc));
                if (Acc == 0xFF) Bytes.push_back(0);
                Acc = 0;
                Count = 0;
            }
        }
    }
    std::vector<uint8_t> Finish()
    {
        while (Count != 0) Put(1, 1);
        return Bytes;
    }
};

// Points the reader at bytes (kept alive by the caller).
void StartReading(const std::vector<uint8_t>& bytes)
{
    DecoderState.Cursor = bytes.data();
    DecoderState.End = bytes.data() + bytes.size();
    DecoderState.BitPos = 0;
}

// Bits consumed since StartReading, counting stuffed bytes as nothing.
int BitsConsumed(const std::vector<uint8_t>& bytes)
{
    int bits = 0;
    for (const uint8_t* p = bytes.data(); p < DecoderState.Cursor; p++) {
        bits += 8;
        if (*p == 0xFF) p++;
    }
    return bits + DecoderState.BitPos;
}

// Defines a Huffman table through the DHT reader: class/id byte, 16 counts, symbols.
void DefineHuffman(uint8_t classId, const std::vector<uint8_t>& counts16,
                   const std::vector<uint8_t>& symbols)
{
    std::vector<uint8_t> segment = {0, 0, classId};
    segment.insert(segment.end(), counts16.begin(), counts16.end());
    segment.insert(segment.end(), symbols.begin(), symbols.end());
    segment.push_back(0xFF);
    segment.push_back(0xD9);
    DecoderState.Cursor = segment.data();
    DecoderState.End = segment.data() + segment.size();
    ASSERT_TRUE(ReadHuffmanTables());
}

const std::vector<uint8_t> K3Counts = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> K3Symbols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// A small AC table: 00 EOB, 01 0x01, 100 ZRL, 101 0x51, 1100 0x02, 1101 0x11; 111x misses.
const std::vector<uint8_t> AcCounts = {0, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> AcSymbols = {0x00, 0x01, 0xF0, 0x51, 0x02, 0x11};

class BlockLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseDecoderTables();
        DefineHuffman(0x00, K3Counts, K3Symbols);
        DefineHuffman(0x10, AcCounts, AcSymbols);
        // Quantisation tables 0 and 1: all 1, then scaled as at the start of a scan.
        std::vector<uint8_t> dqt = {0, 0, 0x00};
        dqt.insert(dqt.end(), 64, 1);
        dqt.push_back(0x01);
        dqt.insert(dqt.end(), 64, 1);
        dqt.push_back(0xFF);
        DecoderState.Cursor = dqt.data();
        DecoderState.End = dqt.data() + dqt.size();
        ASSERT_TRUE(ReadQuantTables());
        ScaleQuantTables();
    }
    void TearDown() override { ReleaseDecoderTables(); }

    // The samples that a block with these natural-order coefficients must give.
    static std::vector<int32_t> Expected(const std::vector<std::pair<int, int32_t>>& coefs)
    {
        std::vector<int32_t> block(64, 0);
        for (auto [index, value] : coefs)
            block[size_t(index)] = int32_t(uint32_t(value) * DecoderState.QuantTables[0][index]);
        InverseDctBlock(block.data());
        return block;
    }
    static std::vector<int32_t> Decoded(int32_t predictor)
    {
        DecoderState.CoefBlock[0] = predictor;
        DecodeBlock(0, 0x0000);
        return std::vector<int32_t>(DecoderState.CoefBlock, DecoderState.CoefBlock + 64);
    }
};

} // namespace

TEST(JpegConstants, DequantScaleFollowsItsRule)
{
    for (int v = 0; v < 8; v++) {
        for (int u = 0; u < 8; u++) {
            auto s = [](int k) {
                return k == 0 ? 1.0 : 1.0 / (std::sqrt(2.0) * std::cos(k * M_PI / 16));
            };
            EXPECT_EQ(DecoderState.DequantScale[v * 8 + u],
                      uint32_t(std::lround(131072 * s(u) * s(v))))
                << u << "," << v;
        }
    }
    EXPECT_EQ(DecoderState.DequantScale[7], 475072u);
    EXPECT_EQ(DecoderState.DequantScale[63], 1721902u);
}

TEST(JpegConstants, ZigzagIsTheDiagonalWalkOfFigureA6)
{
    int expected[64], i = 0;
    for (int sum = 0; sum < 15; sum++) {
        for (int k = 0; k <= sum; k++) {
            int row = sum % 2 ? k : sum - k, col = sum - row;
            if (row < 8 && col < 8) expected[i++] = row * 8 + col;
        }
    }
    for (int k = 0; k < 64; k++) EXPECT_EQ(DecoderState.Zigzag[k], expected[k]) << k;
    EXPECT_EQ(DecoderState.Zigzag[17], 19);
}

TEST(JpegBitReader, StuffedByteIsPassedOver)
{
    const std::vector<uint8_t> bytes = {0xA5, 0xFF, 0x00, 0x3C};
    StartReading(bytes);
    EXPECT_EQ(ReadBits(0), 0u);
    EXPECT_EQ(DecoderState.Cursor, bytes.data());
    EXPECT_EQ(DecoderState.BitPos, 0);
    EXPECT_EQ(ReadBits(4), 0xAu);
    EXPECT_EQ(ReadBits(8), 0x5Fu);
    EXPECT_EQ(ReadBits(8), 0xF3u);
    EXPECT_EQ(DecoderState.Cursor, bytes.data() + 3);
    EXPECT_EQ(DecoderState.BitPos, 4);
}

TEST(JpegBitReader, PastTheEndReadsZeroAndStopsAtTheEnd)
{
    const std::vector<uint8_t> bytes = {0xAB, 0xFF};
    StartReading(bytes);
    EXPECT_EQ(ReadBits(16), 0xABFFu);
    EXPECT_EQ(DecoderState.Cursor, bytes.data() + 2); // the 0xFF's partner lies past the end
    EXPECT_EQ(ReadBits(16), 0u);
    EXPECT_EQ(DecoderState.Cursor, bytes.data() + 2);
}

TEST(JpegBitReader, ByteAfterFFThatIsNotZeroIsDataInTheWindowButSkippedWhenPassed)
{
    const std::vector<uint8_t> bytes = {0xFF, 0xD0, 0x12, 0x34};
    StartReading(bytes);
    EXPECT_EQ(ReadBits(4), 0xFu);
    EXPECT_EQ(ReadBits(8), 0xFDu);                    // low half of 0xFF, high half of 0xD0
    EXPECT_EQ(DecoderState.Cursor, bytes.data() + 2); // 0xD0 passed over with the 0xFF
    EXPECT_EQ(ReadBits(8), 0x23u);
}

TEST(JpegHuffman, K3TableRecordAndCodes)
{
    ReleaseDecoderTables();
    DefineHuffman(0x00, K3Counts, K3Symbols);
    const uint8_t record[17] = {2, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(DecoderState.DcLengths[0], record, 17), 0);
    const uint16_t codes[12] = {0, 2, 3, 4, 5, 6, 14, 30, 62, 126, 254, 510};
    EXPECT_EQ(std::memcmp(DecoderState.DcCodes[0], codes, sizeof codes), 0);
    EXPECT_EQ(std::memcmp(DecoderState.DcSymbols[0], K3Symbols.data(), 12), 0);

    struct Case {
        uint32_t bits;
        int n;
        int symbol;
        int consumed;
    };
    const Case cases[] = {
        {0b010, 3, 1, 3},        {0b00, 2, 0, 2},      {0b1110, 4, 6, 4},
        {0b111111110, 9, 11, 9}, {0xFFFF, 16, -1, 16}, // sixteen 1-bits: a miss that consumes 16 bits
    };
    for (const Case& c : cases) {
        BitWriter w;
        w.Put(c.bits, c.n);
        w.Put(0, 16);
        std::vector<uint8_t> bytes = w.Finish();
        StartReading(bytes);
        EXPECT_EQ(DecodeHuffmanSymbol(0, 0), c.symbol) << c.bits;
        EXPECT_EQ(BitsConsumed(bytes), c.consumed) << c.bits;
    }
    ReleaseDecoderTables();
}

TEST(JpegHuffman, RecordsOfSingleCodeAndEmptyTables)
{
    ReleaseDecoderTables();
    DefineHuffman(0x11, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x42});
    DefineHuffman(0x12, std::vector<uint8_t>(16, 0), {});
    const uint8_t single[17] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(DecoderState.AcLengths[1], single, 17), 0);
    EXPECT_EQ(DecoderState.AcCodes[1][0], 0);
    EXPECT_EQ(DecoderState.AcLengths[2][0], 16);
    EXPECT_EQ(DecoderState.AcLengths[2][1], 0);
    EXPECT_EQ(DecoderState.AcMaxId, 2u);

    const std::vector<uint8_t> zero = {0x00, 0x00, 0x00}, one = {0x80, 0x00, 0x00};
    StartReading(zero);
    EXPECT_EQ(DecodeHuffmanSymbol(1, 1), 0x42);
    EXPECT_EQ(BitsConsumed(zero), 1);
    StartReading(one);
    EXPECT_EQ(DecodeHuffmanSymbol(1, 1), -1);
    EXPECT_EQ(BitsConsumed(one), 16);
    StartReading(zero);
    EXPECT_EQ(DecodeHuffmanSymbol(2, 1), -1);
    ReleaseDecoderTables();
    EXPECT_EQ(DecoderState.AcCodes[1], nullptr);
    EXPECT_EQ(DecoderState.AcMaxId, 0u);
}

TEST(JpegExtend, SignedValuesOfTF221)
{
    struct Case {
        uint32_t v;
        int s;
        int32_t value;
    };
    const Case cases[] = {{0b010, 3, -5},   {0b101, 3, 5},   {0, 1, -1},
                          {1, 1, 1},        {0, 0, 0},       {0, 11, -2047},
                          {2047, 11, 2047}, {0, 16, -65535}, {0x8000, 16, 32768}};
    for (const Case& c : cases) EXPECT_EQ(Extend(c.v, c.s), c.value) << c.v << "/" << c.s;
    const std::vector<uint8_t> none = {0xFF, 0x00};
    StartReading(none);
    EXPECT_EQ(ReadBits(0), 0u);
    EXPECT_EQ(BitsConsumed(none), 0);
}

TEST_F(BlockLayer, DcPredictionAddsTheDifference)
{
    BitWriter w;
    w.Put(0b011, 3); // DC size 2
    w.Put(0b00, 2);  // EXTEND(0, 2) = -3
    w.Put(0b00, 2);  // EOB
    std::vector<uint8_t> bytes = w.Finish();
    StartReading(bytes);
    EXPECT_EQ(Decoded(10), Expected({{0, 7}}));
    EXPECT_EQ(DecoderState.BlockDc, 7);
    EXPECT_EQ(BitsConsumed(bytes), 7);
}

TEST_F(BlockLayer, ZeroRunsPlaceTheCoefficient)
{
    for (int zrl = 1; zrl <= 3; zrl++) {
        BitWriter w;
        w.Put(0b00, 2);                                // DC size 0
        for (int i = 0; i < zrl; i++) w.Put(0b100, 3); // ZRL
        w.Put(0b01, 2), w.Put(1, 1);                   // 0x01 with the bit 1
        w.Put(0b00, 2);                                // EOB
        std::vector<uint8_t> bytes = w.Finish();
        StartReading(bytes);
        int natural = DecoderState.Zigzag[1 + 16 * zrl];
        EXPECT_EQ(Decoded(0), Expected({{natural, 1}})) << zrl;
        EXPECT_EQ(BitsConsumed(bytes), 2 + 3 * zrl + 3 + 2) << zrl;
    }
    EXPECT_EQ(DecoderState.Zigzag[17], 19); // row 2, column 3
}

TEST_F(BlockLayer, PositionSixtyThreeEndsTheBlockWithoutEob)
{
    BitWriter w;
    w.Put(0b00, 2);
    for (int i = 0; i < 3; i++) w.Put(0b100, 3);             // ZRL x 3: next position 49
    w.Put(0b101, 3), w.Put(1, 1);                            // run 5: position 54
    w.Put(0b101, 3), w.Put(1, 1);                            // run 5: position 60
    for (int i = 0; i < 3; i++) w.Put(0b01, 2), w.Put(0, 1); // positions 61, 62, 63 get -1
    int blockBits = w.Total;
    w.Put(0b010, 3), w.Put(1, 1); // next block: DC size 1, +1
    w.Put(0b00, 2);
    std::vector<uint8_t> bytes = w.Finish();
    StartReading(bytes);
    std::vector<std::pair<int, int32_t>> coefs = {{DecoderState.Zigzag[54], 1},
                                                  {DecoderState.Zigzag[60], 1}};
    for (int k = 61; k <= 63; k++) coefs.push_back({DecoderState.Zigzag[k], -1});
    EXPECT_EQ(Decoded(0), Expected(coefs));
    EXPECT_EQ(BitsConsumed(bytes), blockBits);
    EXPECT_EQ(Decoded(5), Expected({{0, 6}})); // the next symbol was the next block's DC
}

TEST_F(BlockLayer, RunPastTheEndDropsTheSymbolAndLeavesItsBits)
{
    BitWriter w;
    w.Put(0b00, 2);
    for (int i = 0; i < 3; i++) w.Put(0b100, 3); // next position 49
    w.Put(0b101, 3), w.Put(1, 1);                // 0x51: position 54, next 55
    w.Put(0b1101, 4), w.Put(1, 1);               // 0x11: position 56, next 57
    w.Put(0b1100, 4), w.Put(0b11, 2);            // 0x02: position 57 = 3, next 58
    w.Put(0b01, 2), w.Put(1, 1);                 // 58
    w.Put(0b01, 2), w.Put(1, 1);                 // 59, next position 60
    w.Put(0b101, 3);                             // 0x51: run 5 passes 63, the block ends
    int blockBits = w.Total;
    w.Put(0, 1); // its size bit (left unread)
    std::vector<uint8_t> bytes = w.Finish();
    StartReading(bytes);
    const uint8_t* z = DecoderState.Zigzag;
    EXPECT_EQ(Decoded(0), Expected({{z[54], 1}, {z[56], 1}, {z[57], 3}, {z[58], 1}, {z[59], 1}}));
    EXPECT_EQ(BitsConsumed(bytes), blockBits);
}

TEST_F(BlockLayer, MissesConsumeSixteenBitsAndEndInOrder)
{
    // DC miss: the difference counts as 0; then EOB.
    BitWriter dc;
    dc.Put(0xFFFF, 16);
    dc.Put(0b00, 2);
    std::vector<uint8_t> dcBytes = dc.Finish();
    StartReading(dcBytes);
    EXPECT_EQ(Decoded(-9), Expected({{0, -9}}));
    EXPECT_EQ(DecoderState.BlockDc, -9);
    EXPECT_EQ(BitsConsumed(dcBytes), 18);
    // AC miss (111x is no code): the block ends there, after 16 bits.
    BitWriter ac;
    ac.Put(0b00, 2);
    ac.Put(0b01, 2), ac.Put(1, 1); // position 1 gets 1
    ac.Put(0xE000, 16);
    std::vector<uint8_t> acBytes = ac.Finish();
    StartReading(acBytes);
    EXPECT_EQ(Decoded(0), Expected({{1, 1}}));
    EXPECT_EQ(BitsConsumed(acBytes), 21);
}

TEST(JpegTransform, DcOnlyBlocksGiveOneSample)
{
    struct Case {
        int32_t dq;
        int32_t sample;
    };
    const Case cases[] = {{0, 128}, {4, 129}, {-4, 128}, {1016, 255}, {-1024, 0}, {100, 141}};
    for (const Case& c : cases) {
        int32_t block[64] = {512 * c.dq};
        InverseDctBlock(block);
        for (int i = 0; i < 64; i++) ASSERT_EQ(block[i], c.sample) << c.dq << " at " << i;
        // The formula: clamp(floor((512 dq + 526336) / 4096), 0, 255).
        int32_t formula = (512 * c.dq + 526336) >> 12;
        EXPECT_EQ(c.sample, formula < 0 ? 0 : formula > 255 ? 255 : formula);
    }
}

TEST(JpegTransform, ScaledTablesAndSixBitConstants)
{
    // Entry 0 of a scaled table is 512 q; entry 63 is floor(q x 1721902 / 256).
    uint32_t* saved[2] = {DecoderState.QuantTables[0], DecoderState.QuantTables[1]};
    uint32_t t0[64], t1[64];
    for (int j = 0; j < 64; j++) t0[j] = 255, t1[j] = uint32_t(j + 1);
    DecoderState.QuantTables[0] = t0;
    DecoderState.QuantTables[1] = t1;
    ScaleQuantTables();
    EXPECT_EQ(t0[0], 512u * 255);
    EXPECT_EQ(t0[63], uint32_t(255ull * 1721902 / 256));
    EXPECT_EQ(t1[1], 2u * 94498 / 256);
    DecoderState.QuantTables[0] = saved[0];
    DecoderState.QuantTables[1] = saved[1];

    // One AC coefficient: the row pass uses m(34, .) and m(83, .) on x1; compared with the
    // same steps written out here.
    int32_t block[64] = {};
    block[1] = 4096;
    InverseDctBlock(block);
    auto m = [](int32_t k, int32_t x) { return int32_t((int64_t(k) * x) >> 6); };
    int32_t u1 = m(34, 4096), u2 = m(83, 0), h = m(45, u1 + u2), d = m(45, 4096);
    int32_t o0 = 4096 + (u1 - u2) + h;
    int32_t first = (o0 + 0x80800) >> 12; // y0 of row 0, then the column pass adds the bias
    EXPECT_EQ(block[0], first);
    EXPECT_EQ(block[7], (-o0 + 0x80800) >> 12);
    EXPECT_EQ(block[1], ((u1 - u2) + h + d + 0x80800) >> 12);
}

TEST(JpegColour, ConversionFloorsEachProductAndOrdersBgr0)
{
    struct Case {
        int y, cb, cr;
        uint8_t r, g, b;
    };
    const Case cases[] = {{100, 128, 128, 100, 100, 100},
                          {0, 128, 255, 178, 0, 0},
                          {200, 0, 128, 200, 245, 0},
                          {255, 0, 128, 255, 255, 28},
                          {128, 255, 0, 0, 177, 255}};
    for (const Case& c : cases) {
        for (int i = 0; i < 64; i++) {
            DecoderState.LumaBlocks[1][i] = c.y;
            DecoderState.CbPlane[1][i] = c.cb;
            DecoderState.CrPlane[1][i] = c.cr;
        }
        uint32_t pixels[16 * 8];
        std::memset(pixels, 0xEE, sizeof pixels);
        ConvertBlockToPixels(1, pixels + 4, 16);
        uint8_t bytes[4];
        std::memcpy(bytes, &pixels[4 + 16 * 7 + 7], 4);
        EXPECT_EQ(bytes[0], c.b) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(bytes[1], c.g) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(bytes[2], c.r) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(bytes[3], 0);
        EXPECT_EQ(pixels[3], 0xEEEEEEEEu);  // nothing left of the block
        EXPECT_EQ(pixels[12], 0xEEEEEEEEu); // nor right of it
    }
}

TEST(JpegChroma, OneSampleCoversTwoByTwoPixels)
{
    int32_t source[64] = {};
    source[3 * 8 + 4] = 77;
    int32_t plane[4][64];
    DoubleChromaBlock(source, plane);
    // MCU rows 6, 7 and columns 8, 9: block 1 (top-right), its rows 6, 7 and columns 0, 1.
    for (int k = 0; k < 4; k++)
        for (int i = 0; i < 64; i++) {
            bool inside = k == 1 && i / 8 >= 6 && i % 8 <= 1;
            EXPECT_EQ(plane[k][i], inside ? 77 : 0) << k << "/" << i;
        }
}
