/*
 * Opens one real OpenGL window for the whole test program through a global gtest environment,
 * which runs the demo's start-up on it and records the GL state that start-up leaves. It then
 * hooks every buffer swap so each presented back buffer is read back and kept in a list. Tests
 * reach that list and the recorded state through the accessors below. They also build small
 * nearest-filtered textures, compare pixels, and use ResetGlState to put the shared context back
 * between cases.
 */
#include "tests/render/gl_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "app/demo.h"
#include "app/window.h"
#include "harness.h"
#include "render/texture_bank.h"

namespace {

// Grows by one frame per swap through KeepFrame; emptied only by ClearPresented, which
// ResetGlState also calls.
std::vector<Frame> Presented;
StartupState Startup;

// Reads the back buffer while the swap hook runs, so the picture about to be presented is kept.
void KeepFrame(void*) { Presented.push_back(ReadBackBuffer()); }

// Opens the window the way the start-up does, then runs the start-up's graphics steps.
class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The real start-up after the dialog, music off: window, perspective, fixed state,
        // quadric, font, sphere-map mode, the 41 textures.
        Screen_Width = Test_Width;
        Screen_Height = Test_Height;
        Screen_Bits = 32;
        Full_Screen = 0;
        No_Music = 1;
        App_Instance = PlatformGetModuleHandle();
        // Start-up messages land in Boxes instead of on screen, so the check below can report
        // them.
        InstallHarnessHooks(&Boxes);
        StartDemo();
        // The streamed Boxes.front() is only evaluated when the assertion fails, so it never reads
        // an empty vector.
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
        ASSERT_NE(Render_Context, nullptr);
        // Copies just the GlState base part; the extra fields are filled one by one below.
        static_cast<GlState&>(Startup) = TakeGlState();
        glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &Startup.PerspectiveHint);
        glGetIntegerv(GL_SHADE_MODEL, &Startup.ShadeModel);
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &Startup.GenModeS);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &Startup.GenModeT);
        Startup.PolygonSmooth = glIsEnabled(GL_POLYGON_SMOOTH);
        // Installed after StartDemo, so any swaps made during start-up are not kept.
        PlatformSetSwapHook(KeepFrame, nullptr);
    }
    void TearDown() override
    {
        RemoveHarnessHooks();
        // One display list per character code, 256 in all, from Font_Base.
        glDeleteLists(Font_Base, 256);
        glDestroyWindow();
        ResetTextureBank();
    }
    std::vector<std::string> Boxes;
};

const ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new GlEnvironment);

} // namespace

const std::vector<Frame>& PresentedFrames() { return Presented; }
void ClearPresented() { Presented.clear(); }

Frame ReadBackBuffer()
{
    Frame f;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    f.Width = Test_Width;
    f.Height = Test_Height;
    f.Rgb.resize(size_t(3) * f.Width * f.Height);
    // Packs rows tightly, so Width*3 bytes per row match the size of Rgb.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, f.Width, f.Height, GL_RGB, GL_UNSIGNED_BYTE, f.Rgb.data());
    return f;
}

void SaveFrame(const Frame& frame, const std::string& name)
{
    const char* dir = std::getenv("TH_FRAME_DIR");
    // Unset or empty directory: nothing is written.
    if (!dir || !*dir) return;
    HarnessFrame png;
    png.Width = frame.Width;
    png.Height = frame.Height;
    // Frame rows are stored bottom first while At counts y from the top, so y = 0 appends row
    // Height-1 and the PNG comes out top row first.
    for (int y = 0; y < frame.Height; ++y)
        png.Pixels.insert(png.Pixels.end(), frame.At(0, y), frame.At(0, y) + 3 * frame.Width);
    WritePng(std::string(dir) + "/" + name + ".png", png);
}

GLuint MakeQuarterTexture(Rgb topLeft, Rgb topRight, Rgb bottomLeft, Rgb bottomRight)
{
    constexpr int Side = 16;
    uint8_t pixels[Side * Side * 3];
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            // The first 8 rows of data (t = 0) take the top colours, the first 8 columns the left
            // ones.
            Rgb c = y < Side / 2 ? (x < Side / 2 ? topLeft : topRight)
                                 : (x < Side / 2 ? bottomLeft : bottomRight);
            uint8_t* p = &pixels[3 * (y * Side + x)];
            p[0] = c.R;
            p[1] = c.G;
            p[2] = c.B;
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, Side, Side, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // Puts back the default unpack alignment of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return name;
}

GLuint MakeTexture(uint8_t r, uint8_t g, uint8_t b)
{
    Rgb c{r, g, b};
    return MakeQuarterTexture(c, c, c, c);
}

bool Near(const uint8_t* pixel, Rgb colour, int tolerance)
{
    // Channels are promoted to int, so a difference such as 0 - 255 stays negative before abs.
    return std::abs(pixel[0] - colour.R) <= tolerance &&
           std::abs(pixel[1] - colour.G) <= tolerance && std::abs(pixel[2] - colour.B) <= tolerance;
}

const StartupState& StateAfterStartup() { return Startup; }

void ResetGlState()
{
    glSetPerspective(Test_Width, Test_Height, 45.0);
    for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D, GL_LIGHTING, GL_TEXTURE_GEN_S,
                       GL_TEXTURE_GEN_T, GL_CULL_FACE})
        glDisable(cap);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ClearPresented();
}
