// Real Escape keys typed into the demo's window through the X server (xdotool), from the
// X event to Key_State and the end of the run: a press held down, and a quick tap whose
// press and release both reach the program before its next frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/app_state.h"
#include "harness.h"

namespace {

// Plays the programme at 50 fps and runs `xdotool <keys>` on our window at the start of
// frame 5, inside the frame, so whatever it sends is queued before the next frame's test.
HarnessResult PlayTypingAtFrame5(const std::string& keys, int* typedAt)
{
    HarnessOptions o;
    o.FrameStep = 20;
    o.AtFrameStart = [&](int frame, uint32_t) {
        if (frame != 5) return;
        std::string cmd = "xdotool search --all --pid " + std::to_string(getpid()) +
                          " --name '^Tidal Hum$' " + keys;
        // The search can fail while windows come and go: try again.
        int rc = -1;
        for (int attempt = 0; attempt < 10 && rc != 0; attempt++) {
            if (attempt) usleep(50 * 1000);
            rc = std::system(cmd.c_str());
        }
        EXPECT_EQ(rc, 0);
        *typedAt = frame;
    };
    return RunDemo(o);
}

TEST(Keyboard, ARealEscapeKeyHeldDownInTheWindowEndsTheRun)
{
    if (std::system("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    // The press reaches the server's keyboard state, which every window on the display
    // sees: this test runs alone, and lets the key go afterwards.
    int typedAt = -1;
    HarnessResult r = PlayTypingAtFrame5("keydown --window %1 Escape", &typedAt);
    if (std::system("xdotool keyup Escape") != 0) ADD_FAILURE() << "xdotool keyup failed";
    EXPECT_EQ(typedAt, 5);
    EXPECT_TRUE(r.Exited);
    // The key arrives within a few frames; far before the programme's end.
    EXPECT_LT(r.LastTime, 5000u);
    EXPECT_EQ(Key_State[VK_ESCAPE], 1);
}

TEST(Keyboard, ARealEscapeTapWithinOneFrameEndsTheRun)
{
    if (std::system("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    int typedAt = -1;
    HarnessResult r = PlayTypingAtFrame5("key --window %1 Escape", &typedAt);
    EXPECT_EQ(typedAt, 5);
    EXPECT_TRUE(r.Exited);
    EXPECT_LT(r.LastTime, 5000u); // not the programme's own end at 111001
    // Released before the main loop tested it: the press alone ended the run.
    EXPECT_EQ(Key_State[VK_ESCAPE], 0);
}

} // namespace
