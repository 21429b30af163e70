// The harness itself, and the real programme's main loop driven through it: frame capture
// with flash frames, the virtual clock, runs repeated in one process, keys and close
// requests.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "harness.h"
#include "render/shared_state.h"

namespace {

TEST(Harness, RunsTheWholeProgrammeTwiceInOneProcessWithTheSameResult)
{
    HarnessOptions o;
    o.FrameStep = 1000;
    o.Keep = [](int, uint32_t t) { return t == 5000 || t == 20000 || t == 50000 || t == 105000; };
    HarnessResult first;
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        HarnessResult r = RunDemo(o);
        EXPECT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 0);
        // Frames at 0, 1000, ... 111000 are presented (and the flashes among them); the next
        // ends the programme (the harness gives a frame past the end the time 111001).
        EXPECT_EQ(r.FramesStarted, 113);
        EXPECT_GE(r.Presentations, 112);
        EXPECT_EQ(r.LastTime, 111001u);
        EXPECT_TRUE(r.MessageBoxes.empty());
        EXPECT_EQ(Main_Window, nullptr);
        if (run == 0) {
            first = std::move(r);
            continue;
        }
        // The second run starts from the same state as the first: the same pictures.
        EXPECT_EQ(r.Presentations, first.Presentations);
        ASSERT_EQ(r.Frames.size(), first.Frames.size());
        for (size_t i = 0; i < r.Frames.size(); i++) {
            EXPECT_EQ(r.Frames[i].Time, first.Frames[i].Time);
            EXPECT_EQ(r.Frames[i].Final, first.Frames[i].Final);
            EXPECT_TRUE(r.Frames[i].Pixels == first.Frames[i].Pixels)
                << "frame at " << r.Frames[i].Time;
        }
    }
    EXPECT_GE(first.Frames.size(), 4u);
}

TEST(Harness, KeepsOnlyChosenFramesAndTagsFlashesInsideAFrame)
{
    HarnessOptions o;
    // Times on the scene boundaries, where no scene draws: the test draws alone.
    o.Times = {0, 13300, 26300, 39600, 65800, 79000, 100000, 111000};
    o.Keep = [](int frame, uint32_t) { return frame == 3 || frame == 5; };
    // Frame 3 presents two white frames of its own before the main loop's swap, as a flash
    // does; the main loop then presents a red one.
    o.AtFrameStart = [](int frame, uint32_t) {
        glDisable(GL_DEPTH_TEST);
        if (frame == 3) {
            for (int i = 0; i < 2; i++) {
                glClearColor(1, 1, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                PlatformSwapBuffers(Device_Context);
            }
        }
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    };
    HarnessResult r = RunDemo(o);
    EXPECT_EQ(r.FramesStarted, 9); // the eight times, then the frame that ends it
    EXPECT_EQ(r.Presentations, 8 + 2);
    ASSERT_EQ(r.Frames.size(), 4u);
    struct Want {
        int Frame, Presentation;
        bool Final;
        uint32_t Colour;
    };
    const Want want[] = {{3, 0, false, 0xFFFFFF},
                         {3, 1, false, 0xFFFFFF},
                         {3, 2, true, 0xFF0000},
                         {5, 0, true, 0xFF0000}};
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const HarnessFrame& f = r.Frames[i];
        EXPECT_EQ(f.Frame, want[i].Frame);
        EXPECT_EQ(f.Time, o.Times[size_t(want[i].Frame)]);
        EXPECT_EQ(f.Presentation, want[i].Presentation);
        EXPECT_EQ(f.Final, want[i].Final);
        ASSERT_EQ(f.Width, 640);
        ASSERT_EQ(f.Height, 480);
        EXPECT_EQ(f.At(0, 0), want[i].Colour);
        EXPECT_EQ(f.At(639, 479), want[i].Colour);
    }
}

TEST(Harness, FollowsATimeListAndAWrappingTickCounter)
{
    HarnessOptions o;
    o.Times = {0, 5, 13300, 13301, 110999, 111000};
    o.StartTick = 0xFFFFFFFFu - 13300; // wraps between the third and fourth frame
    std::vector<uint32_t> seen;
    o.AtFrameStart = [&](int, uint32_t t) { seen.push_back(t); };
    HarnessResult r = RunDemo(o);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 5, 13300, 13301, 110999, 111000, 111001}));
    EXPECT_EQ(CurrentTime, 111001u);
    EXPECT_GE(r.Presentations, 6);
    EXPECT_TRUE(r.Exited);
}

TEST(Harness, EscapeEndsTheRunAfterTheNextFrameAndCloseBeforeIt)
{
    // What is posted at the start of frame 10: Escape pressed (and held), Escape pressed and
    // released within the frame (a quick tap), a close request.
    struct Case {
        const char* Name;
        std::vector<uint32_t> Codes;
        int Frames; // frames started (and presented) before the shutdown
    };
    const Case cases[] = {
        // The key-down is taken after frame 10; frame 11 is drawn and presented, then the
        // shutdown.
        {"held Escape", {WM_KEYDOWN}, 12},
        {"Escape tapped within one frame", {WM_KEYDOWN, WM_KEYUP}, 12},
        // The quit message comes before any further frame.
        {"close", {WM_CLOSE}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HarnessOptions o;
        o.FrameStep = 20;
        o.AtFrameStart = [&c](int frame, uint32_t) {
            if (frame != 10) return;
            for (uint32_t code : c.Codes) PlatformPostMessage(Main_Window, code, VK_ESCAPE, 1);
        };
        HarnessResult r = RunDemo(o);
        EXPECT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.FramesStarted, c.Frames);
        EXPECT_EQ(r.Presentations, c.Frames);
        EXPECT_TRUE(r.MessageBoxes.empty());
    }
}

TEST(Harness, FullscreenRunsAtTheChosenSize)
{
    HarnessOptions o;
    o.Width = 800;
    o.Height = 600;
    o.FullScreen = true;
    o.Bits = 16;
    o.Times = {0, 13300}; // no scene draws on a boundary
    o.Keep = [](int, uint32_t) { return true; };
    static GLint viewport[4];
    o.AtFrameStart = [](int, uint32_t) {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    };
    HarnessResult r = RunDemo(o);
    ASSERT_EQ(r.Frames.size(), 2u);
    EXPECT_EQ(r.Frames[1].Width, 800);
    EXPECT_EQ(r.Frames[1].At(799, 0), 0x00FF00u);
    // The projection's viewport is the chosen size, whatever the display reports.
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    EXPECT_TRUE(r.MessageBoxes.empty());
}

} // namespace
