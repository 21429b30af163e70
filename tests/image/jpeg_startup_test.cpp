// A decode made while the program's statics are still being initialised, before main. The
// linker runs this file's initialisers before those of the decoder's files (which come after
// it on the link line), so whatever the decoder's fast path would compute at that time (CPU
// features, colour tables) is not ready yet: the decoder must compute it on first use.
#include "image/jpeg_decoder.h"
#include "tests/image/jpeg_test_support.h"

#include <gtest/gtest.h>

namespace {

struct EarlyDecode {
    std::vector<uint8_t> Stream;
    std::vector<uint32_t> Pixels;
};

EarlyDecode DecodeBeforeMain()
{
    EarlyDecode early;
    early.Stream = EncodeWithLibjpeg(MakeTestPicture(48, 32, 7), 48, 32, 90);
    JpegImage image{};
    DecodeJpeg(early.Stream.data(), uint32_t(early.Stream.size()), &image);
    if (image.Pixels != nullptr)
        early.Pixels.assign(image.Pixels,
                            image.Pixels + size_t(image.PaddedWidth) * image.PaddedHeight);
    FreeJpegImage(&image);
    return early;
}

const EarlyDecode Early_Decode = DecodeBeforeMain();

} // namespace

TEST(JpegStartup, DecodeBeforeMainGivesThePictureOfALaterOne)
{
    ASSERT_FALSE(Early_Decode.Pixels.empty());
    JpegImage image{};
    DecodeJpeg(Early_Decode.Stream.data(), uint32_t(Early_Decode.Stream.size()), &image);
    ASSERT_NE(image.Pixels, nullptr);
    std::vector<uint32_t> later(image.Pixels,
                                image.Pixels + size_t(image.PaddedWidth) * image.PaddedHeight);
    FreeJpegImage(&image);
    EXPECT_EQ(Early_Decode.Pixels, later);
}
