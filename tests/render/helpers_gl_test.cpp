// The drawing helpers on real GL: what they draw, what they present, the state they leave.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "tests/render/feedback.h"
#include "tests/render/gl_fixture.h"

namespace {

void ExpectMatrix(GLenum which, const GLfloat expected[16], const char* what)
{
    GLfloat m[16];
    glGetFloatv(which, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5) << what << " [" << i << "]";
}

const GLfloat Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool IsWhite(const Frame& f)
{
    for (size_t i = 0; i < f.Rgb.size(); ++i)
        if (f.Rgb[i] != 255) return false;
    return true;
}

GLint Integer(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// Leaves a quad's depth (well under 1) in the depth buffer over the whole view.
void FillDepth()
{
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -1);
    glDrawQuad();
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);
}

// A time flash's picture: white with black letters (grey only at their smoothed edges), the
// ink in `letters` separate runs of columns, one per character shown.
void ExpectBlackLettersOnWhite(const Frame& f, int letters)
{
    int runs = 0, inkColumns = 0, black = 0, white = 0, tinted = 0;
    bool inRun = false;
    for (int x = 0; x < f.Width; ++x) {
        bool ink = false;
        for (int y = 0; y < f.Height; ++y) {
            const uint8_t* p = f.At(x, y);
            tinted += !(p[0] == p[1] && p[1] == p[2]);
            black += p[0] == 0;
            white += p[0] == 255;
            ink = ink || p[0] < 128;
        }
        if (ink) ++inkColumns;
        if (ink && !inRun) ++runs;
        inRun = ink;
    }
    EXPECT_EQ(tinted, 0) << "pixels not grey";
    EXPECT_EQ(runs, letters);
    EXPECT_GT(inkColumns, 80);
    EXPECT_GT(black, 1000) << "black letters";
    EXPECT_GT(white, f.Width * f.Height * 3 / 4) << "on white";
}

float DepthAt(int x, int y)
{
    GLfloat depth = 0;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

} // namespace

TEST(Startup, FixedStateAfterTheGraphicsSteps)
{
    const StartupState& s = StateAfterStartup();
    EXPECT_EQ(s.PerspectiveHint, GL_NICEST);
    EXPECT_EQ(s.ShadeModel, GL_SMOOTH);
    EXPECT_TRUE(s.PolygonSmooth);
    EXPECT_FALSE(s.DepthTest);
    EXPECT_FALSE(s.Lighting);
    EXPECT_FALSE(s.Texture2D);
    EXPECT_FALSE(s.Blend);
    EXPECT_EQ(s.GenModeS, GL_SPHERE_MAP);
    EXPECT_EQ(s.GenModeT, GL_SPHERE_MAP);
    EXPECT_FALSE(s.GenS);
    EXPECT_FALSE(s.GenT);
    for (float c : s.ClearColour) EXPECT_EQ(c, 0.0f);
    // The 45-degree projection over the window, the model-view at the identity.
    EXPECT_NEAR(s.Projection[5], 1.0 / std::tan(22.5 * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(s.Projection[0], s.Projection[5] * Test_Height / Test_Width, 1e-5);
    EXPECT_NEAR(s.Projection[14], 2 * 100.0 * 0.1 / (0.1 - 100.0), 1e-5);
    EXPECT_EQ(s.Viewport[2], Test_Width);
    EXPECT_EQ(s.Viewport[3], Test_Height);
    EXPECT_EQ(s.MatrixMode, GL_MODELVIEW);
    EXPECT_NE(Quadric, nullptr);
    EXPECT_NE(Font_Base, 0u);
    EXPECT_NE(Font_Handle, nullptr);
}

TEST(GlSetPerspective, ViewportProjectionAndIdentityModelView)
{
    ResetGlState();
    glTranslatef(1, 2, 3);
    glSetPerspective(800, 600, 165.0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    ExpectMatrix(GL_MODELVIEW_MATRIX, Identity, "model-view");
    // gluPerspective(165, 4/3, 0.1, 100): f = cot(82.5 degrees).
    double f = 1.0 / std::tan(82.5 * M_PI / 180.0);
    GLfloat projection[16] = {};
    projection[0] = GLfloat(f / (800.0 / 600.0));
    projection[5] = GLfloat(f);
    projection[10] = GLfloat((100.0 + 0.1) / (0.1 - 100.0));
    projection[11] = -1;
    projection[14] = GLfloat(2 * 100.0 * 0.1 / (0.1 - 100.0));
    ExpectMatrix(GL_PROJECTION_MATRIX, projection, "projection");
}

TEST(GlSetPerspective, InsidePushPopKeepsTheSavedModelViewAndTheNewProjection)
{
    ResetGlState();
    glTranslatef(0, 0, -5);
    GLfloat saved[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, saved);
    glPushMatrix();
    glSetPerspective(Test_Width, Test_Height, 165.0);
    glPopMatrix();
    ExpectMatrix(GL_MODELVIEW_MATRIX, saved, "model-view after the pop");
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    EXPECT_NEAR(p[5], 1.0 / std::tan(82.5 * M_PI / 180.0), 1e-5); // the 165-degree one
    ResetGlState();
}

TEST(GlFlash, PresentsOneWhiteFrameAndDropsTheCamera)
{
    ResetGlState();
    FillDepth();
    glTranslatef(3, 0, -10); // a camera
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glFlash();
    // The depth buffer is cleared with the colour: the caller draws on over a clean one.
    EXPECT_EQ(DepthAt(Test_Width / 2, Test_Height / 2), 1.0f);
    ASSERT_EQ(PresentedFrames().size(), 1u);
    EXPECT_TRUE(IsWhite(PresentedFrames()[0]));
    SaveFrame(PresentedFrames()[0], "flash");
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    for (float c : clear) EXPECT_EQ(c, 0.0f);
    ExpectMatrix(GL_MODELVIEW_MATRIX, Identity, "model-view");
    // What the caller draws next is placed from the identity: a red quad at z = -2.42
    // covers the screen's centre, where the camera would have pushed it far aside.
    glClear(GL_COLOR_BUFFER_BIT);
    glTranslatef(0, 0, -2.42f);
    glColor3f(1, 0, 0);
    glDrawQuad();
    Frame after = ReadBackBuffer();
    EXPECT_TRUE(Near(after.At(Test_Width / 2, Test_Height / 2), {255, 0, 0}));
}

TEST(GlTimeFlash, PresentsTheRunningTimeInBlackOnWhite)
{
    ResetGlState();
    FillDepth();
    glEnable(GL_BLEND);
    glTranslatef(3, 0, -10);
    glColor4f(1, 0, 0, 0.5f);
    CurrentTime = 26400;
    glTimeFlash(Time_Text);
    EXPECT_EQ(DepthAt(Test_Width / 2, 10), 1.0f) << "the depth buffer is cleared";
    EXPECT_STREQ(Time_Text, "26400");
    ASSERT_EQ(PresentedFrames().size(), 1u);
    const Frame& f = PresentedFrames()[0];
    SaveFrame(f, "timeflash-2640");
    // Black ink on white, in four separate runs of columns (one per character).
    ExpectBlackLettersOnWhite(f, 4);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat colour[4], clear[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_EQ(colour[3], 1.0f);
    for (float c : clear) EXPECT_EQ(c, 0.0f);
    ExpectMatrix(GL_MODELVIEW_MATRIX, Identity, "model-view");
    CurrentTime = 0;
}

TEST(GlTimeFlash, TheTimeShowsAsItsFirstFourDigits)
{
    // The flash of each time against the flash of the four digits it should show, given as
    // text of their own: the same picture, and a different one for the other times.
    struct Case {
        uint32_t Time;
        const char* Digits;
    };
    static const Case cases[] = {{30000, "3000"}, {39209, "3920"}, {26400, "2640"}};
    std::vector<Frame> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Time);
        ResetGlState();
        std::strcpy(Time_Text, "99999"); // stale text from an earlier beat
        CurrentTime = c.Time;
        glTimeFlash(Time_Text);
        EXPECT_EQ(std::string(Time_Text), std::to_string(c.Time));
        glTimeFlash(c.Digits);
        ASSERT_EQ(PresentedFrames().size(), 2u);
        const Frame& time = PresentedFrames()[0];
        SaveFrame(time, std::string("timeflash-") + c.Digits);
        ExpectBlackLettersOnWhite(time, 4);
        EXPECT_TRUE(time.Rgb == PresentedFrames()[1].Rgb) << "not the digits " << c.Digits;
        for (const Frame& other : shown) EXPECT_FALSE(time.Rgb == other.Rgb);
        shown.push_back(time);
    }
    CurrentTime = 0;
}

TEST(GlTimeFlash, OtherTextIsDrawnAsGivenAndTimeTextIsLeftAlone)
{
    ResetGlState();
    CurrentTime = 30000;
    IntToString(39209, Time_Text);
    static const char title[] = "THUM";
    glTimeFlash(title);
    EXPECT_STREQ(Time_Text, "39209");
    // The flash of the time that Time_Text holds: its digits 3920.
    CurrentTime = 39209;
    glTimeFlash(Time_Text);
    ASSERT_EQ(PresentedFrames().size(), 2u);
    const Frame& thum = PresentedFrames()[0];
    SaveFrame(thum, "timeflash-THUM");
    // The title's letters, black on white, not the digits in Time_Text. At 4:3 the M lies
    // past the right edge (as in the closing scene): three letters show.
    ExpectBlackLettersOnWhite(thum, 3);
    EXPECT_FALSE(thum.Rgb == PresentedFrames()[1].Rgb) << "the title drawn as the time";
    CurrentTime = 0;
}

TEST(GlFadeFrame, KeepsHalvesAndBlackensTheWholeView)
{
    struct Case {
        float Factor;
        Rgb Expected;
    };
    const Case cases[] = {{1.0f, {200, 100, 50}}, {0.5f, {100, 50, 25}}, {0.0f, {0, 0, 0}}};
    for (const Case& c : cases) {
        ResetGlState();
        glEnable(GL_DEPTH_TEST);
        glClearColor(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glTranslatef(0, 0, -5); // a camera the fade must ignore
        GLfloat before[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glFadeFrame(c.Factor);
        Frame f = ReadBackBuffer();
        for (int y : {0, Test_Height / 2, Test_Height - 1})
            for (int x : {0, Test_Width / 2, Test_Width - 1})
                EXPECT_TRUE(Near(f.At(x, y), c.Expected, 2))
                    << "factor " << c.Factor << " at " << x << "," << y << ": "
                    << int(f.At(x, y)[0]) << " " << int(f.At(x, y)[1]) << " " << int(f.At(x, y)[2]);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(Integer(GL_BLEND_DST), GL_SRC_ALPHA);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[3], c.Factor);
        ExpectMatrix(GL_MODELVIEW_MATRIX, before, "model-view");
    }
    glClearColor(0, 0, 0, 0);
}

TEST(GlFadeFrame, CoversEveryScreenSizeOfTheSetupDialog)
{
    // The near plane rounds differently per viewport; the fade must cover all three.
    for (int height : {480, 600, 768}) {
        int width = height * 4 / 3;
        ResetGlState();
        glSetPerspective(width, height, 45.0);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFadeFrame(0.0f);
        Frame f = ReadBackBuffer();
        for (int y : {0, Test_Height / 2, Test_Height - 1})
            for (int x : {0, Test_Width / 2, Test_Width - 1})
                EXPECT_TRUE(Near(f.At(x, y), {0, 0, 0}, 0)) << width << "x" << height;
    }
    ResetGlState();
}

TEST(DrawIconFlicker, ShowsTheEightIconsInTurnAndKeepsTheBindingOnBoundaries)
{
    ResetGlState();
    uint32_t saved[8];
    const Rgb colours[8] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                            {255, 0, 255}, {0, 255, 255}, {128, 128, 128}, {255, 128, 0}};
    for (int i = 0; i < 8; ++i) {
        saved[i] = IconSet[i].Handle;
        IconSet[i].Handle = MakeTexture(colours[i].R, colours[i].G, colours[i].B);
    }
    const GLuint previous = MakeTexture(10, 20, 30); // the binding of the frame before
    struct Case {
        uint32_t Time;
        bool Draws;
        int Icon; // -1: the previous binding stays
    };
    const Case cases[] = {{26000, false, -1}, {26001, true, 0},   {26036, true, 0},
                          {26037, true, -1},  {26038, true, 1},   {26074, true, -1},
                          {26075, true, 2},   {26259, true, -1},  {26260, true, 7},
                          {26295, true, 7},   {26296, true, -1},  {26299, true, -1},
                          {26300, false, -1}, {25999, false, -1}, {4000, false, -1}};
    for (const Case& c : cases) {
        CurrentTime = c.Time;
        // A scene's frame start: cleared, identity, additive blending, texturing on.
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_TEXTURE_2D);
        glColor4f(0.5f, 0.5f, 0.5f, 1);
        glBindTexture(GL_TEXTURE_2D, previous);
        bool drew = DrawIconFlicker(26000);
        EXPECT_EQ(drew, c.Draws) << c.Time;
        GLuint bound = GLuint(Integer(GL_TEXTURE_BINDING_2D));
        GLuint expectedName = c.Icon >= 0 ? IconSet[c.Icon].Handle : previous;
        EXPECT_EQ(bound, expectedName) << c.Time;
        Frame f = ReadBackBuffer();
        const uint8_t* centre = f.At(Test_Width / 2, Test_Height / 2);
        if (!c.Draws) {
            EXPECT_TRUE(Near(centre, {0, 0, 0}, 0)) << c.Time;
            continue;
        }
        Rgb shown = c.Icon >= 0 ? colours[c.Icon] : Rgb{10, 20, 30};
        EXPECT_TRUE(Near(centre, shown)) << c.Time;
        GLfloat m[16], colour[4];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(m[14], -2.2f) << c.Time;
        for (float v : colour) EXPECT_EQ(v, 1.0f) << c.Time;
    }
    for (int i = 0; i < 8; ++i) {
        GLuint name = IconSet[i].Handle;
        glDeleteTextures(1, &name);
        IconSet[i].Handle = saved[i];
    }
    glDeleteTextures(1, &previous);
    CurrentTime = 0;
    ResetGlState();
}

TEST(GlDrawQuad, PictureUprightAndUnmirroredFromPlusZ)
{
    ResetGlState();
    GLuint t = MakeQuarterTexture({255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255});
    glEnable(GL_TEXTURE_2D);
    glTranslatef(0, 0, -3);
    glDrawQuad();
    GLfloat tc[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
    EXPECT_EQ(tc[0], 0.0f);
    EXPECT_EQ(tc[1], 1.0f);
    Frame f = ReadBackBuffer();
    SaveFrame(f, "quad-quarters");
    const int cx = Test_Width / 2, cy = Test_Height / 2, d = 60;
    EXPECT_TRUE(Near(f.At(cx - d, cy - d), {255, 0, 0}));
    EXPECT_TRUE(Near(f.At(cx + d, cy - d), {0, 255, 0}));
    EXPECT_TRUE(Near(f.At(cx - d, cy + d), {0, 0, 255}));
    EXPECT_TRUE(Near(f.At(cx + d, cy + d), {255, 255, 255}));
    glDeleteTextures(1, &t);
    ResetGlState();
}

TEST(GlDrawCone, ApexAtTheOriginOpeningAlongPlusZInTheQuadricsStyle)
{
    ResetGlState();
    // Seen from +z at distance 30 along the axis, the filled cone's mouth (radius 10 at
    // z = 20) is a disc around the centre; in line style only its lines show.
    glTranslatef(0, 0, -50);
    glColor3f(1, 1, 1);
    gluQuadricDrawStyle(Quadric, GLU_FILL);
    glDrawCone();
    Frame filled = ReadBackBuffer();
    EXPECT_TRUE(Near(filled.At(Test_Width / 2 + 20, Test_Height / 2), {255, 255, 255}));
    // The mouth at distance 30 is about 190 pixels in radius; a cone turned round (mouth at
    // the origin, distance 50) would be about 115.
    EXPECT_TRUE(Near(filled.At(Test_Width / 2 + 160, Test_Height / 2), {255, 255, 255}));
    EXPECT_TRUE(Near(filled.At(Test_Width / 2 + 210, Test_Height / 2), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(filled.At(10, 10), {0, 0, 0}, 0));
    glClear(GL_COLOR_BUFFER_BIT);
    gluQuadricDrawStyle(Quadric, GLU_LINE);
    glDrawCone();
    Frame lines = ReadBackBuffer();
    int lit = 0, litFilled = 0;
    for (size_t i = 0; i < lines.Rgb.size(); i += 3) {
        lit += lines.Rgb[i] > 128;
        litFilled += filled.Rgb[i] > 128;
    }
    EXPECT_GT(lit, 100);
    EXPECT_LT(lit, litFilled);
    gluQuadricDrawStyle(Quadric, GLU_FILL);
    // GLU's texture coordinates: s once round the cone, t from the apex to the mouth.
    std::vector<FeedbackPrimitive> cone = CaptureFeedback([] {
        glScalef(0.4f, 0.4f, 0.4f);
        glDrawCone();
    });
    float minS = 1, maxS = 0, minT = 1, maxT = 0;
    for (const FeedbackPrimitive& p : cone)
        for (const FeedbackVertex& v : p.Vertices) {
            minS = std::min(minS, v.S), maxS = std::max(maxS, v.S);
            minT = std::min(minT, v.T), maxT = std::max(maxT, v.T);
            if (v.T == 0.0f) {
                EXPECT_NEAR(std::hypot(v.X, v.Y), 0.0, 1e-4) << "the apex";
            }
        }
    EXPECT_EQ(minS, 0.0f);
    EXPECT_EQ(maxS, 1.0f);
    EXPECT_EQ(minT, 0.0f);
    EXPECT_EQ(maxT, 1.0f);
    // Smooth outward normals: lit from the side, each vertex comes out in the shade of the
    // cone's own surface normal at that point, (0.894 x / rho, 0.894 y / rho, -0.447) for a
    // cone of radius 10 over length 20 (flat normals would be half a slice off).
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE); // the capture scales the cone down
    const GLfloat none[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    const GLfloat side[4] = {0.8f, 0.6f, 0, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, side);
    std::vector<FeedbackPrimitive> shaded = CaptureFeedback([] {
        glScalef(0.4f, 0.4f, 0.4f);
        glDrawCone();
    });
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    int checked = 0;
    for (const FeedbackPrimitive& p : shaded)
        for (const FeedbackVertex& v : p.Vertices) {
            double rho = std::hypot(v.X, v.Y);
            if (rho < 0.5) continue; // near the apex the direction is ill-defined
            double expected = 0.8 * std::max(0.0, 0.894427 * (0.8 * v.X + 0.6 * v.Y) / rho);
            EXPECT_NEAR(v.R, expected, 0.01) << v.X << "," << v.Y << "," << v.Z;
            ++checked;
        }
    EXPECT_GT(checked, 500);
    ResetGlState();
}
