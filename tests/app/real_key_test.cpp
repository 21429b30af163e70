// A real key press typed into the demo's window through the X server (xdotool), from the
// X event to Key_State and the end of the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/app_state.h"
#include "harness.h"

namespace {

TEST(Keyboard, ARealEscapeKeyTypedIntoTheWindowEndsTheRun)
{
    if (std::system("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    HarnessOptions o;
    o.FrameStep = 20;
    int typedAt = -1;
    o.AtFrameStart = [&](int frame, uint32_t) {
        if (frame != 5) return;
        // Press Escape in our window through the X server. Only the press: a press and
        // release both taken before the next frame would change nothing. (The press reaches
        // the server's keyboard state, which every window on the display sees: this test
        // runs alone, and lets the key go afterwards.)
        std::string cmd = "xdotool search --all --pid " + std::to_string(getpid()) +
                          " --name '^Tidal Hum$' keydown --window %1 Escape";
        // The search can fail while windows come and go: try again.
        int rc = -1;
        for (int attempt = 0; attempt < 10 && rc != 0; attempt++) {
            if (attempt) usleep(50 * 1000);
            rc = std::system(cmd.c_str());
        }
        EXPECT_EQ(rc, 0);
        typedAt = frame;
    };
    HarnessResult r = RunDemo(o);
    if (std::system("xdotool keyup Escape") != 0) ADD_FAILURE() << "xdotool keyup failed";
    EXPECT_EQ(typedAt, 5);
    EXPECT_TRUE(r.Exited);
    // The key arrives within a few frames; far before the programme's end.
    EXPECT_LT(r.LastTime, 5000u);
    EXPECT_EQ(Key_State[VK_ESCAPE], 1);
}

} // namespace
