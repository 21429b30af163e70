// The render helpers' plain logic: number text, the beat test, the bank's load order.
#include <cstring>

#include <gtest/gtest.h>

#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"

// Each buffer is first filled with '#', so any byte written past the terminating zero stays
// visible; for 26400, n = 5, bytes 0..4 are digits, byte 5 is 0 and bytes 6..23 must still be '#'.
TEST(IntToString, WritesExactlyTheDigitsAndOneZeroByte)
{
    struct Case {
        int32_t Value;
        const char* Text;
    };
    // Both int32 limits are covered, along with values where the digit count steps up (10,
    // -100000).
    const Case cases[] = {{0, "0"},
                          {7, "7"},
                          {-1, "-1"},
                          {26400, "26400"},
                          {2147483647, "2147483647"},
                          {INT32_MIN, "-2147483648"},
                          {10, "10"},
                          {-100000, "-100000"}};
    for (const Case& c : cases) {
        char buffer[24];
        std::memset(buffer, '#', sizeof buffer);
        IntToString(c.Value, buffer);
        size_t n = std::strlen(c.Text);
        EXPECT_EQ(std::string(buffer, n), c.Text) << c.Value;
        EXPECT_EQ(buffer[n], 0) << c.Value;
        for (size_t i = n + 1; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << c.Value << ": byte " << i << " written";
    }
}

// "-2147483648" is 11 characters plus the zero byte, so a 12-byte buffer leaves no slack.
TEST(IntToString, MostNegativeValueFitsTwelveBytes)
{
    char buffer[12];
    IntToString(INT32_MIN, buffer);
    EXPECT_STREQ(buffer, "-2147483648");
}

// The cases check a beat as time mod 400 in 0..20: 26420 gives 20, a beat; 26421 gives 21, not
// one; 4294967295 gives 95, not one.
TEST(IsBeat, FirstTwentyOneMillisecondsOfEvery400)
{
    struct Case {
        uint32_t Time;
        bool Beat;
    };
    const Case cases[] = {{26400, true},
                          {26410, true},
                          {26420, true},
                          {26399, false},
                          {26421, false},
                          {26000, true},
                          {0, true},
                          {20, true},
                          {21, false},
                          {399, false},
                          {400, true},
                          {4294967295u, false},
                          // 4294967200 = 400 * 10737418: the period runs on past a wrap
                          {4294967200u, true}};
    for (const Case& c : cases) {
        // IsBeat reads the shared CurrentTime, which is set back to 0 after the loop so later
        // tests start from time 0.
        CurrentTime = c.Time;
        EXPECT_EQ(IsBeat(), c.Beat) << c.Time;
    }
    CurrentTime = 0;
}

TEST(TextureBank, ImagesFillTheirRecordsInLoadOrder)
{
    // Images 1..27 -> records 0..26, letters 28..33 -> 35..40, icons 34..41 -> 27..34.
    bool seen[Texture_Count] = {};
    // Every image from 1 to 41 must land inside the bank and no record may be hit twice, so the 41
    // images fill 41 distinct records.
    for (int image = 1; image <= 41; ++image) {
        int record = TextureRecordOfImage(image);
        ASSERT_GE(record, 0);
        ASSERT_LT(record, Texture_Count);
        EXPECT_FALSE(seen[record]) << "record " << record << " filled twice";
        seen[record] = true;
    }
    EXPECT_EQ(TextureRecordOfImage(1), 0);
    EXPECT_EQ(TextureRecordOfImage(27), 26);
    EXPECT_EQ(TextureRecordOfImage(28), 35);
    EXPECT_EQ(TextureRecordOfImage(33), 40);
    EXPECT_EQ(TextureRecordOfImage(34), 27);
    EXPECT_EQ(TextureRecordOfImage(41), 34);
    // These arrays are views into TextureBank at fixed offsets; IconSet at 27 is where images
    // 34..41 land.
    EXPECT_EQ(&Letters[0], &TextureBank[35]);
    EXPECT_EQ(&IconSet[0], &TextureBank[27]);
    EXPECT_EQ(&MovieFrames[0], &TextureBank[19]);
    EXPECT_EQ(sizeof(Texture), 24u);
}
