// The window and its rendering context under Xvfb: creation in both modes, every failing
// step with its message and its release, the release twice, the window destroyed by another
// client during the release, a whole run after a failed creation, the window procedure.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/window.h"
#include "harness.h"
#include "render/shared_state.h"
#include "tests/support/outside_client.h"

namespace {

const std::string Box = "System error...: ";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAppState();
        App_Instance = PlatformGetModuleHandle();
        InstallHarnessHooks(&Boxes);
    }
    void TearDown() override
    {
        for (int s = 0; s < int(PlatformStep::Count); s++) PlatformFailStep(PlatformStep(s), false);
        glDestroyWindow();
        RemoveHarnessHooks();
    }
    std::vector<std::string> Boxes;
};

// What a working context must offer the program: 1.1 immediate mode, display lists, GLU.
void ExpectWorkingContext(int width, int height)
{
    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport); // the drawable's size when first made current
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
    GLint depthBits = 0, redBits = 0, doubleBuffer = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(redBits, 5);
    EXPECT_TRUE(doubleBuffer);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(width) / height, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glColor3f(1, 0, 0);
    glVertex3f(-1, -1, -2);
    glVertex3f(1, -1, -2);
    glVertex3f(1, 1, -2);
    glVertex3f(-1, 1, -2);
    glEnd();
    glEndList();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(list);
    uint8_t centre[3] = {}, corner[3] = {};
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(corner[2], 255);
    glDeleteLists(list, 1);
    glClearColor(0, 0, 0, 0);
}

TEST_F(WindowTest, WindowedAndFullscreenGiveAWorkingContextOfTheChosenSize)
{
    struct Case {
        int Width, Height, Bits, Full;
    };
    for (Case c : {Case{640, 480, 32, 0}, Case{800, 600, 16, 0}, Case{1024, 768, 32, 1},
                   Case{640, 480, 16, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height << "x" << c.Bits
                                          << (c.Full ? " fullscreen" : " windowed"));
        glCreateWindow(c.Width, c.Height, c.Bits, c.Full, 0);
        EXPECT_TRUE(Boxes.empty());
        ASSERT_NE(Main_Window, nullptr);
        ASSERT_NE(Device_Context, nullptr);
        ASSERT_NE(Render_Context, nullptr);
        ExpectWorkingContext(c.Width, c.Height);
        glDestroyWindow();
        EXPECT_TRUE(Boxes.empty());
        EXPECT_EQ(Main_Window, nullptr);
        EXPECT_EQ(Device_Context, nullptr);
        EXPECT_EQ(Render_Context, nullptr);
    }
}

TEST_F(WindowTest, FullscreenHidesTheCursorAndTheReleaseShowsItAgain)
{
    // The desktop's display count (visible while >= 0), read by a show and a hide.
    auto count = [] {
        int c = PlatformShowCursor(true) - 1;
        PlatformShowCursor(false);
        return c;
    };
    int before = count();
    glCreateWindow(640, 480, 32, 1, 0);
    EXPECT_EQ(count(), before - 1);
    glDestroyWindow();
    EXPECT_EQ(count(), before);
    glCreateWindow(640, 480, 32, 0, 0); // windowed: the cursor is left alone
    EXPECT_EQ(count(), before);
}

// Each creation step with the message its failure shows.
struct CreationStep {
    PlatformStep Step;
    const char* Message;
};
const CreationStep Creation_Steps[] = {
    {PlatformStep::RegisterClass, "Failed to register window class."},
    {PlatformStep::CreateWindow, "Failed to create window."},
    {PlatformStep::GetDC, "Failed to create a GL device context."},
    {PlatformStep::ChoosePixelFormat, "Failed to find a suitable pixelformat."},
    {PlatformStep::SetPixelFormat, "Failed to set the pixelformat."},
    {PlatformStep::CreateContext, "Failed to create a GL rendering context."},
    {PlatformStep::MakeCurrent, "Failed to activate the GL rendering context."},
};

TEST_F(WindowTest, EachFailingCreationStepReleasesWhatWasMadeThenShowsItsMessage)
{
    static bool releasedBeforeBox;
    for (int full = 0; full <= 1; full++) {
        for (const CreationStep& c : Creation_Steps) {
            SCOPED_TRACE(c.Message);
            Boxes.clear();
            PlatformFailStep(c.Step, true);
            // The box comes after the release: every handle is back at 0 when it shows.
            releasedBeforeBox = false;
            PlatformSetMessageBoxHook(
                [](const char* text, const char* caption, void* boxes) {
                    releasedBeforeBox = !Main_Window && !Device_Context && !Render_Context;
                    static_cast<std::vector<std::string>*>(boxes)->push_back(std::string(caption) +
                                                                             ": " + text);
                },
                &Boxes);
            glCreateWindow(640, 480, 32, full, 0);
            PlatformFailStep(c.Step, false);
            EXPECT_EQ(Boxes, std::vector<std::string>{Box + c.Message});
            EXPECT_TRUE(releasedBeforeBox);
            // The class went with the release (or was never made): it can be made again.
            EXPECT_TRUE(PlatformRegisterClass("WinClass", DemoWindowProc, App_Instance));
            EXPECT_TRUE(PlatformUnregisterClass("WinClass", App_Instance));
            // The shutdown's release afterwards finds nothing left to release: no box.
            Boxes.clear();
            glDestroyWindow();
            EXPECT_TRUE(Boxes.empty());
        }
    }
}

// A window that cannot be made (no GL visual, no GL driver): one box from the creation, then
// the programme plays its 111 s without a picture and ends by itself with exit code 0; no
// second box waits for a click at the end.
TEST_F(WindowTest, AFailedCreationShowsOneBoxAndTheRunEndsByItselfAt111Seconds)
{
    RemoveHarnessHooks(); // RunDemo installs its own
    for (const CreationStep& c : Creation_Steps) {
        SCOPED_TRACE(c.Message);
        PlatformFailStep(c.Step, true);
        HarnessOptions o;
        o.FrameStep = 1000;
        HarnessResult r = RunDemo(o);
        PlatformFailStep(c.Step, false);
        EXPECT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.FramesStarted, 113); // 0, 1000, ... 111000 ms, then the one that ends it
        EXPECT_EQ(r.LastTime, 111001u);
        EXPECT_EQ(r.Presentations, 0); // nothing to present to
        EXPECT_EQ(r.MessageBoxes, std::vector<std::string>{Box + c.Message});
    }
    InstallHarnessHooks(&Boxes); // for TearDown's release
}

TEST_F(WindowTest, TheReleaseGoesOnPastEachFailingStepInItsOrder)
{
    glCreateWindow(640, 480, 32, 0, 0);
    ASSERT_TRUE(Boxes.empty());
    for (PlatformStep s :
         {PlatformStep::ReleaseContext, PlatformStep::DeleteContext, PlatformStep::ReleaseDC,
          PlatformStep::DestroyWindow, PlatformStep::UnregisterClass})
        PlatformFailStep(s, true);
    glDestroyWindow();
    EXPECT_EQ(Boxes, (std::vector<std::string>{
                         Box + "Failed to find any context.",
                         Box + "Failed to release rendering context.",
                         Box + "Failed to release device context.",
                         Box + "Failed to close window.",
                         Box + "Failed to unregister window class.",
                     }));
    EXPECT_EQ(Main_Window, nullptr);
    EXPECT_EQ(Device_Context, nullptr);
    EXPECT_EQ(Render_Context, nullptr);
    for (int s = 0; s < int(PlatformStep::Count); s++) PlatformFailStep(PlatformStep(s), false);
    PlatformUnregisterClass("WinClass", App_Instance); // left behind by the failed step
}

// The window destroyed by another client while a box of the release waits for its click
// (nothing polls meanwhile): the steps after the box find the window gone, skip what the
// desktop took and report nothing more.
TEST_F(WindowTest, AWindowDestroyedWhileAReleaseBoxShowsGivesNoFurtherBox)
{
    glCreateWindow(640, 480, 32, 0, 0);
    ASSERT_TRUE(Boxes.empty());
    PlatformFailStep(PlatformStep::ReleaseContext, true);
    static int destroyedDuringBox;
    destroyedDuringBox = 0;
    PlatformSetMessageBoxHook(
        [](const char* text, const char* caption, void* boxes) {
            static_cast<std::vector<std::string>*>(boxes)->push_back(std::string(caption) + ": " +
                                                                     text);
            destroyedDuringBox += DestroyOwnWindowsFromOutside();
        },
        &Boxes);
    glDestroyWindow();
    // At least ours; run in one process with the others, a window that an earlier case left
    // behind on purpose (its destruction made to fail) goes too.
    EXPECT_GE(destroyedDuringBox, 1);
    EXPECT_EQ(Boxes, std::vector<std::string>{Box + "Failed to find any context."});
    EXPECT_EQ(Main_Window, nullptr);
    EXPECT_EQ(Device_Context, nullptr);
    EXPECT_EQ(Render_Context, nullptr);
    // The class was given back: it can be registered again.
    EXPECT_TRUE(PlatformRegisterClass("WinClass", DemoWindowProc, App_Instance));
    EXPECT_TRUE(PlatformUnregisterClass("WinClass", App_Instance));
}

TEST_F(WindowTest, ReleasingTwiceOrWithNothingMadeIsSafeAndReportsNothing)
{
    glDestroyWindow(); // nothing made: nothing to release, nothing failed
    EXPECT_TRUE(Boxes.empty());
    glCreateWindow(640, 480, 32, 0, 0);
    glDestroyWindow();
    EXPECT_TRUE(Boxes.empty());
    glDestroyWindow(); // everything already released
    EXPECT_TRUE(Boxes.empty());
    // The class was given back: it can be registered again.
    EXPECT_TRUE(PlatformRegisterClass("WinClass", DemoWindowProc, App_Instance));
    EXPECT_TRUE(PlatformUnregisterClass("WinClass", App_Instance));
}

TEST_F(WindowTest, TheWindowProcedureKeepsKeyStateAndTurnsCloseIntoQuit)
{
    glCreateWindow(640, 480, 32, 0, 0);
    WindowMessage m;
    while (PlatformPeekMessage(&m)) {}
    DemoWindowProc(Main_Window, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(Key_State[27], 1);
    DemoWindowProc(Main_Window, WM_KEYDOWN, VK_ESCAPE, 1 | (1 << 30)); // auto-repeat
    EXPECT_EQ(Key_State[27], 1);
    DemoWindowProc(Main_Window, WM_KEYUP, VK_ESCAPE, 1);
    EXPECT_EQ(Key_State[27], 0);
    DemoWindowProc(Main_Window, WM_SYSKEYDOWN, 'A', 1); // held with Alt: not recorded
    EXPECT_EQ(Key_State['A'], 0);
    // A code past the table never reaches it (or the bytes after it).
    uint8_t before[256];
    std::copy(Key_State, Key_State + 256, before);
    DemoWindowProc(Main_Window, WM_KEYDOWN, 256 + 27, 1);
    DemoWindowProc(Main_Window, WM_KEYDOWN, uintptr_t(-1), 1);
    EXPECT_TRUE(std::equal(before, before + 256, Key_State));

    EXPECT_EQ(DemoWindowProc(Main_Window, WM_CLOSE, 0, 0), 0);
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_QUIT);
    EXPECT_EQ(m.Window, nullptr);
    EXPECT_EQ(m.WParam, 0u);
    EXPECT_NE(Main_Window, nullptr); // the window stays until the shutdown
}

} // namespace
