/*
 * Plays the whole programme at one-second frames, keeps only the frame at 5000 ms and writes it
 * out as a PNG.
 */
#include <gtest/gtest.h>

#include "harness.h"

TEST(Smoke, RunsToTheEnd)
{
    HarnessOptions o;
    o.FrameStep = 1000;
    o.Keep = [](int, uint32_t t) { return t == 5000; };
    HarnessResult r = RunDemo(o);
    for (auto& b : r.MessageBoxes) printf("box %s\n", b.c_str());
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0);
    // Frames at 0 to 111000 ms, then the one at 111001 that ends the run.
    EXPECT_EQ(r.FramesStarted, 113);
    ASSERT_EQ(r.Frames.size(), 1u);
    EXPECT_TRUE(r.Frames[0].Final);
    WritePng("/tmp/smoke.png", r.Frames[0]);
    // A second run in one process must reach the same count.
    HarnessResult r2 = RunDemo(o);
    EXPECT_EQ(r2.FramesStarted, 113);
}
