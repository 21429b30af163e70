// The flash frames as the running programme presents them: a flash inside a frame is a
// presentation of its own, before the frame's own, and the harness (reading back at every
// buffer swap) sees both.
#include <cstdlib>

#include <gtest/gtest.h>

#include "harness.h"
#include "render/helpers.h"
#include "render/shared_state.h"

namespace {

bool AllWhite(const HarnessFrame& f)
{
    for (uint8_t v : f.Pixels)
        if (v != 255) return false;
    return true;
}

int DarkPixels(const HarnessFrame& f)
{
    int n = 0;
    for (size_t i = 0; i < f.Pixels.size(); i += 3) n += f.Pixels[i] < 64;
    return n;
}

} // namespace

TEST(FlashFrames, EachFlashIsAPresentationBeforeItsFramesOwn)
{
    HarnessOptions options;
    // Intro-card times off the beat: the scene itself flashes nothing there.
    options.Times = {5, 12345};
    options.Keep = [](int, uint32_t) { return true; };
    options.AtFrameStart = [](int frame, uint32_t time) {
        // The hook runs as the frame's tick is read, before RenderFrame stores it.
        CurrentTime = time;
        if (frame == 0) glFlash();
        if (frame == 1) glTimeFlash(Time_Text);
    };
    HarnessResult result = RunDemo(options);
    EXPECT_TRUE(result.Exited);
    EXPECT_TRUE(result.MessageBoxes.empty());
    ASSERT_EQ(result.Frames.size(), 4u);
    EXPECT_EQ(result.Presentations, 4);

    const HarnessFrame& flash = result.Frames[0];
    EXPECT_EQ(flash.Frame, 0);
    EXPECT_FALSE(flash.Final);
    EXPECT_TRUE(AllWhite(flash));
    EXPECT_TRUE(result.Frames[1].Final);
    EXPECT_FALSE(AllWhite(result.Frames[1])) << "the intro card drawn after the flash";

    const HarnessFrame& time = result.Frames[2];
    EXPECT_EQ(time.Frame, 1);
    EXPECT_EQ(time.Time, 12345u);
    EXPECT_FALSE(time.Final);
    EXPECT_GT(DarkPixels(time), 5000) << "the digits 1234 in black";
    EXPECT_EQ(time.At(0, 0), 0xFFFFFFu);
    EXPECT_TRUE(result.Frames[3].Final);
    EXPECT_STREQ(Time_Text, "12345");
    if (const char* dir = std::getenv("TH_FRAME_DIR")) {
        WritePng(std::string(dir) + "/harness-flash.png", flash);
        WritePng(std::string(dir) + "/harness-timeflash-1234.png", time);
        WritePng(std::string(dir) + "/harness-after-timeflash.png", result.Frames[3]);
    }
}
