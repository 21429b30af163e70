// A window with its rendering context, destroyed from a second X connection as another client
// (xdotool windowclose, a desktop's force-quit) does: the layer must turn that into one
// WM_CLOSE, draw and present nothing more on it, and release it with every step succeeding.
// The process has only Xlib's default error handler (no GTK here), which ends it on any X
// error that reaches it: surviving the cases also shows that the layer kept the errors about
// the gone window to itself.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>

#include "platform/platform.h"
#include "tests/support/outside_client.h"
#include "tests/support/wait.h"

namespace {

intptr_t Proc(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

class WindowGoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformRegisterClass("WindowGoneTest", Proc, PlatformGetModuleHandle()));
        Window = PlatformCreateWindow("WindowGoneTest", "window gone", 64, 64, false,
                                      PlatformGetModuleHandle());
        ASSERT_NE(Window, nullptr);
        Device = PlatformGetDC(Window);
        ASSERT_TRUE(PlatformSetPixelFormat(Device, PlatformChoosePixelFormat(Device, 32, 16)));
        Context = PlatformCreateContext(Device);
        ASSERT_NE(Context, nullptr);
        ASSERT_TRUE(PlatformMakeCurrent(Device, Context));
        PlatformShowWindow(Window);
        ASSERT_TRUE(TakeMessagesUntil({WM_PAINT, WM_SETFOCUS}))
            << "no expose and focus for the shown window";
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(PlatformSwapBuffers(Device));
    }
    void TearDown() override
    {
        PlatformSetSwapHook(nullptr, nullptr);
        PlatformUnregisterClass("WindowGoneTest", PlatformGetModuleHandle());
    }
    // The release as the program's shutdown does it, each step as the program checks it.
    void ExpectReleaseSucceeds()
    {
        EXPECT_TRUE(PlatformMakeCurrent(nullptr, nullptr));
        EXPECT_TRUE(PlatformDeleteContext(Context));
        EXPECT_TRUE(PlatformReleaseDC(Window, Device));
        EXPECT_TRUE(PlatformDestroyWindow(Window));
    }
    // Takes messages until the window's WM_CLOSE has come (or the wait gives up); returns how
    // many WM_CLOSE for the window were taken.
    int TakeMessagesUntilItsClose()
    {
        int closes = 0;
        WaitUntil([&] {
            WindowMessage m;
            while (PlatformPeekMessage(&m))
                if (m.Code == WM_CLOSE && m.Window == Window) closes++;
            return closes > 0;
        });
        return closes;
    }
    WindowHandle Window = nullptr;
    DeviceHandle Device = nullptr;
    ContextHandle Context = nullptr;
};

TEST_F(WindowGoneTest, DestroyedWindowGivesOneCloseThenNothingIsDrawnOrPresentedOnIt)
{
    ASSERT_EQ(DestroyOwnWindowsFromOutside(), 1);
    int closes = TakeMessagesUntilItsClose();
    ASSERT_GT(closes, 0) << "no WM_CLOSE for the destroyed window";

    // No context is current any more: GL calls go nowhere.
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    static int presented;
    presented = 0;
    PlatformSetSwapHook([](void*) { presented++; }, nullptr);
    EXPECT_FALSE(PlatformSwapBuffers(Device));
    EXPECT_EQ(presented, 0);
    EXPECT_FALSE(PlatformMakeCurrent(Device, Context));
    PlatformShowWindow(Window); // SDL would wait for a map that never comes
    PlatformSetForegroundWindow(Window);
    PlatformSetFocus(Window);

    // Whatever the server still sends about the window gives no second close.
    ASSERT_TRUE(TakeMessagesUntil({}));
    WindowMessage m;
    while (PlatformPeekMessage(&m))
        if (m.Code == WM_CLOSE) closes++;
    EXPECT_EQ(closes, 1);
    ExpectReleaseSucceeds();
}

TEST_F(WindowGoneTest, AMoveStillUnreadWhenTheWindowGoesEndsNothingButTheWindow)
{
    // SDL answers the move's ConfigureNotify with requests for the window that is gone by then.
    ASSERT_EQ(DestroyOwnWindowsFromOutside(true), 1);
    int closes = TakeMessagesUntilItsClose();
    ASSERT_GT(closes, 0) << "no WM_CLOSE for the moved and destroyed window";
    EXPECT_EQ(closes, 1);
    ExpectReleaseSucceeds();
}

// In a child of a death test: the window goes with a move still unread (an error about it is
// kept back), then a connection of the test's own asks to translate from a window that never
// existed. Exits with 0 only if that error was kept back too.
void LoseWindowThenMeetAnotherBadWindow()
{
    DestroyOwnWindowsFromOutside(true);
    TakeMessagesUntil({WM_CLOSE});
    Display* own = XOpenDisplay(nullptr);
    int x = 0, y = 0;
    ::Window child = None;
    XTranslateCoordinates(own, ::Window(1), DefaultRootWindow(own), 0, 0, &x, &y, &child);
    std::exit(0);
}

// The errors kept back are only those about a gone window: an error about another window
// still reaches Xlib's default handler, which ends the process with exit code 1.
TEST_F(WindowGoneTest, AnErrorAboutAnyOtherWindowStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child makes its own window and context
    EXPECT_EXIT(LoseWindowThenMeetAnotherBadWindow(), ::testing::ExitedWithCode(1), "BadWindow");
    ExpectReleaseSucceeds();
}

TEST_F(WindowGoneTest, WindowDestroyedWhileNothingPolledIsReleasedWithEveryStepSucceeding)
{
    // As when a message box showed meanwhile: the release is the first to meet the loss.
    ASSERT_EQ(DestroyOwnWindowsFromOutside(), 1);
    ExpectReleaseSucceeds();
    WindowMessage m;
    while (PlatformPeekMessage(&m)) EXPECT_NE(m.Window, Window) << "a message of a released window";
}

} // namespace
