// The spine with recording scenes: the timeline table, the main loop's order of messages,
// frames, Escape and close, and the exits -- one main-loop pass at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/demo.h"
#include "app/window.h"
#include "recording_scenes.h"
#include "render/shared_state.h"
#include "tests/support/wait.h"

namespace {

struct Exited {
    int Code;
};

uint32_t Tick = 0;
int Swaps = 0;
std::vector<std::string> Boxes;

class SpineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAppState();
        Scenes_Drawn.clear();
        Boxes.clear();
        Swaps = 0;
        Tick = 0;
        App_Instance = PlatformGetModuleHandle();
        Screen_Width = 640;
        Screen_Height = 480;
        Screen_Bits = 32;
        Full_Screen = 0;
        No_Music = 1;
        PlatformSetTickSource([](void*) { return Tick; }, nullptr);
        PlatformSetSwapHook([](void*) { Swaps++; }, nullptr);
        PlatformSetMessageBoxHook(
            [](const char* text, const char* caption, void*) {
                Boxes.push_back(std::string(caption) + ": " + text);
            },
            nullptr);
        PlatformSetExitHook([](int code, void*) { throw Exited{code}; }, nullptr);
    }
    void TearDown() override
    {
        if (Main_Window) glDestroyWindow();
        PlatformSetTickSource(nullptr, nullptr);
        PlatformSetSwapHook(nullptr, nullptr);
        PlatformSetMessageBoxHook(nullptr, nullptr);
        PlatformSetExitHook(nullptr, nullptr);
    }

    // The real start-up with a window; the desktop's own first messages (expose, focus)
    // are taken off the queue as they come, so that only the test's messages remain.
    void Start(uint32_t startTick)
    {
        Tick = startTick;
        StartDemo();
        ASSERT_NE(Main_Window, nullptr);
        ASSERT_EQ(StartTime, startTick);
        ASSERT_TRUE(TakeMessagesUntil({WM_PAINT, WM_SETFOCUS}))
            << "no expose and focus for the shown window";
        Swaps = 0;
    }
    // One pass; true when it ended the process (exit code 0 expected).
    bool Pass()
    {
        try {
            MainLoopPass();
        } catch (const Exited& e) {
            EXPECT_EQ(e.Code, 0);
            return true;
        }
        return false;
    }
};

// Which scene RenderFrame draws at time t, or -1 when the frame ends the programme.
int SceneAt(uint32_t t, uint32_t startTime)
{
    Scenes_Drawn.clear();
    StartTime = startTime;
    Tick = startTime + t; // wraps for start times near 2^32
    try {
        RenderFrame();
    } catch (const Exited& e) {
        EXPECT_EQ(e.Code, 0);
        EXPECT_TRUE(Scenes_Drawn.empty());
        return -1;
    }
    EXPECT_EQ(CurrentTime, t);
    EXPECT_LE(Scenes_Drawn.size(), 1u);
    return Scenes_Drawn.empty() ? 0 : Scenes_Drawn[0];
}

TEST_F(SpineTest, TimelineOpenWindowsBoundariesAndEndAlsoWhenTheTickCounterWraps)
{
    struct Case {
        uint32_t Time;
        int Scene; // 0: none, -1: the programme ends
    };
    const Case table[] = {
        {0, 0},      {1, 1},      {13299, 1},   {13300, 0},       {13301, 2},
        {26299, 2},  {26300, 0},  {26301, 3},   {39599, 3},       {39600, 0},
        {39601, 4},  {65799, 4},  {65800, 0},   {65801, 5},       {78999, 5},
        {79000, 0},  {79001, 6},  {99999, 6},   {100000, 0},      {100001, 7},
        {110999, 7}, {111000, 0}, {111001, -1}, {0x7FFFFFFF, -1}, {0xFFFFFFFF, -1},
    };
    // Start times: an ordinary one, and ones near 2^32 so that the tick count wraps inside
    // the programme (before the first scene, in the middle, just before the end).
    for (uint32_t start :
         {1000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFFFFFFu - 50000u, 0xFFFFFFFFu - 110999u}) {
        for (const Case& c : table) {
            SCOPED_TRACE(::testing::Message() << "start " << start << ", t " << c.Time);
            EXPECT_EQ(SceneAt(c.Time, start), c.Scene);
        }
    }
}

TEST_F(SpineTest, WaitingMessagesGoFirstOnePerPass)
{
    Start(5000);
    Tick = 5000 + 20;
    // Keys without a character, so that translation adds no WM_CHAR.
    const uint32_t a = VK_SHIFT, b = VK_LEFT;
    PlatformPostMessage(Main_Window, WM_KEYDOWN, a, 1);
    PlatformPostMessage(Main_Window, WM_MOUSEMOVE, 0, 0);
    PlatformPostMessage(Main_Window, WM_KEYDOWN, b, 1);
    PlatformPostMessage(Main_Window, WM_KEYUP, a, 1);

    EXPECT_FALSE(Pass());
    EXPECT_EQ(Key_State[a], 1);
    EXPECT_EQ(Key_State[b], 0);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(Key_State[b], 0);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(Key_State[b], 1);
    EXPECT_EQ(Key_State[a], 1);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(Key_State[a], 0);
    // Four passes, four messages, no frame yet.
    EXPECT_EQ(Swaps, 0);
    EXPECT_TRUE(Scenes_Drawn.empty());
    // Queue empty: this pass draws and presents.
    EXPECT_FALSE(Pass());
    EXPECT_EQ(Swaps, 1);
    EXPECT_EQ(Scenes_Drawn, std::vector<int>{1});
    EXPECT_EQ(CurrentTime, 20u);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(Swaps, 2);
}

TEST_F(SpineTest, EscapeEndsTheRunAfterTheNextPresentedFrame)
{
    Start(0);
    Tick = 15000;
    PlatformPostMessage(Main_Window, WM_KEYDOWN, VK_ESCAPE, 1);
    // The key-down (and the character translation adds) are dispatched first, without a
    // frame; the next frame is drawn and presented, and then the shutdown starts.
    bool ended = false;
    int passes = 0;
    while (!ended && Swaps == 0 && passes < 10) {
        ended = Pass();
        passes++;
        if (Swaps == 0) {
            EXPECT_FALSE(ended);
        }
    }
    EXPECT_GE(passes, 2);
    EXPECT_TRUE(ended);
    EXPECT_EQ(Swaps, 1);
    EXPECT_EQ(Scenes_Drawn, std::vector<int>{2});
    EXPECT_EQ(Main_Window, nullptr);
    EXPECT_EQ(Render_Context, nullptr);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SpineTest, EscapeTappedBeforeTheNextFrameStillEndsTheRunAfterIt)
{
    Start(0);
    Tick = 15000;
    // Press and release both dispatched before the next frame: the key is up again when the
    // main loop tests it, but the press still counts.
    PlatformPostMessage(Main_Window, WM_KEYDOWN, VK_ESCAPE, 1);
    PlatformPostMessage(Main_Window, WM_KEYUP, VK_ESCAPE, 1);
    bool ended = false;
    for (int pass = 0; pass < 10 && !ended; pass++) ended = Pass();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Swaps, 1);
    EXPECT_EQ(Scenes_Drawn, std::vector<int>{2});
    EXPECT_EQ(Main_Window, nullptr);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SpineTest, OtherKeysTappedBeforeTheNextFrameOnlyPassThroughTheKeyTable)
{
    Start(0);
    Tick = 15000;
    for (uint32_t key : {uint32_t('A'), VK_SPACE, VK_RETURN}) {
        PlatformPostMessage(Main_Window, WM_KEYDOWN, key, 1);
        PlatformPostMessage(Main_Window, WM_KEYUP, key, 1);
    }
    // An Escape held with Alt comes as a system key and is not recorded.
    PlatformPostMessage(Main_Window, WM_SYSKEYDOWN, VK_ESCAPE, 1);
    PlatformPostMessage(Main_Window, WM_SYSKEYUP, VK_ESCAPE, 1);
    for (int pass = 0; pass < 20; pass++) EXPECT_FALSE(Pass());
    EXPECT_EQ(Key_State['A'], 0);
    EXPECT_EQ(Key_State[VK_ESCAPE], 0);
    EXPECT_GE(Swaps, 5);
    EXPECT_NE(Main_Window, nullptr);
}

TEST_F(SpineTest, CloseRequestPostsQuitAndTheShutdownComesBeforeAnyFurtherDrawing)
{
    Start(0);
    Tick = 15000;
    PlatformPostMessage(Main_Window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pass()); // WM_CLOSE dispatched: the procedure posts WM_QUIT
    EXPECT_NE(Main_Window, nullptr);
    EXPECT_TRUE(Pass()); // WM_QUIT taken: shutdown, no frame
    EXPECT_EQ(Swaps, 0);
    EXPECT_TRUE(Scenes_Drawn.empty());
    EXPECT_EQ(Main_Window, nullptr);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SpineTest, TheFrameThatPassesTheEndIsNeitherPresentedNorFollowedByTheEscapeTest)
{
    Start(0xFFFFFFFFu - 1000); // the counter wraps during the programme
    Tick = StartTime + 111000;
    EXPECT_FALSE(Pass());
    EXPECT_EQ(Swaps, 1);
    EXPECT_TRUE(Scenes_Drawn.empty());
    Tick = StartTime + 111001;
    EXPECT_TRUE(Pass());
    EXPECT_EQ(Swaps, 1);
    EXPECT_EQ(CurrentTime, 111001u);
    EXPECT_EQ(Main_Window, nullptr);
}

TEST_F(SpineTest, AFailedWindowStillPlaysTheWholeProgrammeAndEndsThroughTheShutdown)
{
    PlatformFailStep(PlatformStep::CreateContext, true);
    Tick = 0;
    StartDemo();
    PlatformFailStep(PlatformStep::CreateContext, false);
    EXPECT_EQ(Boxes, std::vector<std::string>{
                         "System error...: Failed to create a GL rendering context."});
    EXPECT_EQ(Main_Window, nullptr);
    int frames = 0;
    bool ended = false;
    while (!ended && frames < 200) {
        Tick += 1000;
        ended = Pass();
        frames++;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(frames, 112); // 1000 .. 112000 ms; the last frame ends the programme
    EXPECT_EQ(Swaps, 0);    // no surface to present to
    // Frames at 1, 2, ... 111 s: every one draws its scene but those on the boundaries
    // 79, 100 and 111 s.
    EXPECT_EQ(Scenes_Drawn.size(), 108u);
}

} // namespace
