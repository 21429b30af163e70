// greetings_test.cpp -- the greetings scene played by the real programme, with its drawing
// caught on the way to the GL (gl_call_log): the flashes (two on the first frame, one on each
// name's first frame), which name each frame draws, where and in what colour (after the flash
// and from the identity on a name's first frame), the boundary frames without a name, a name
// whose window no frame falls into, the chain of bobs on its curve with its single-precision
// phase, the cones, the cube room and the circling look-at point, and the state left for the
// credits.
// A second play shows each name readable in the picture, against a twin frame without it.
//
// Lead-in: the run starts with one frame of the letter tour (65500, in its black window,
// drawn as the programme draws it), then the boundary frame 65800, on which no scene draws.
// That frame's start puts in the opposite of each setting the scene must make for itself:
// depth test on, texturing off, blending off with the function (GL_ONE, GL_ZERO), a colour
// other than the cones' and the quadric drawing lines. Nothing draws after it, so the
// scene's first frame finds it unchanged (checked). The scene thus enters with Scene_Color
// and the bobs' phase at their program-start value 0, the angles as the tour's frame stepped
// them (the scene resets them), and lighting and texture generation off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_call_log.h"
#include "render/helpers.h"
#include "render/texture_bank.h"
#include "scene_play.h"
#include "scenes/greetings.h"
#include "scenes/scene_state.h"

namespace {

// The calls the checks read: the cones, the batches with the corners of the bobs' sprites,
// and the names.
constexpr CallKinds Greet_Calls = KindsOf({GlCall::Cylinder, GlCall::Begin, GlCall::Lists,
                                           GlCall::TexCoord, GlCall::Vertex, GlCall::End});

// The names as they should appear: window lo < t < hi, x offset, text.
struct Name {
    uint32_t Lo, Hi;
    double X;
    const char* Text;
};
const Name Names[8] = {
    {65800, 67625, -1.8, "BRAMLEKIT"},  {67625, 69250, -1.45, "FOLDWIRE"},
    {69250, 70875, -1.65, "QUENTALIS"}, {70875, 72500, -1.3, "MARSHVEL"},
    {72500, 74125, -0.3, "TOLPA"},      {74125, 75750, -1.6, "GRENSTAVE"},
    {75750, 77375, -1.75, "WOLLARDIN"}, {77375, 79000, -1.85, "SKIVORNAL"},
};
constexpr int Skipped = 4; // TOLPA: the play jumps from 72500 to 74125 over its window

int NameAt(uint32_t t)
{
    for (int i = 0; i < 8; i++)
        if (Names[i].Lo < t && t < Names[i].Hi) return i;
    return -1;
}
bool SceneAt(uint32_t t) { return t > 65800 && t < 79000; }

// Texture records by index in the bank.
constexpr int Cone_Net = 0, Cube_Front = 1, Eye_Record = 3, Glow_Record = 6;

constexpr double Aspect = double(Play_Width) / Play_Height;
const Mat4 Normal_View = Perspective(45, Aspect, 0.1, 100);
const Mat4 Wide_View = Perspective(165, Aspect, 0.1, 100);

// The chain's phase after n sprites from p: each step of 0.1 rounded to single precision.
float PhaseAfter(float p, int n)
{
    for (int i = 0; i < n; i++) p = float(p + 0.1);
    return p;
}

// The curve at p, its products taken in single precision as the phase is.
double CurveX(float p) { return std::sin(double(2.0f * p)) + std::cos(double(3.0f * p)); }
double CurveY(float p) { return std::sin(double(3.0f * p)) + std::cos(double(2.0f * p)); }

// The corners of the batch that the glBegin `begin` opens (s, t, x, y, z each): every vertex
// up to its glEnd, with the texture coordinate set last.
std::vector<float> CornersOf(const LoggedPlay& run, const LoggedCall* begin)
{
    const LoggedCall* first = run.Calls.data();
    const LoggedCall* end = first + run.Calls.size();
    float s = 0, t = 0;
    for (const LoggedCall* c = begin; c != first;)
        if ((--c)->Kind == GlCall::TexCoord) {
            s = float(c->Value[0]), t = float(c->Value[1]);
            break;
        }
    std::vector<float> corners;
    for (const LoggedCall* c = begin + 1; c != end && c->Kind != GlCall::End; ++c) {
        if (c->Kind == GlCall::TexCoord) s = float(c->Value[0]), t = float(c->Value[1]);
        if (c->Kind == GlCall::Vertex)
            corners.insert(corners.end(),
                           {s, t, float(c->Value[0]), float(c->Value[1]), float(c->Value[2])});
    }
    return corners;
}

// The 63 Glow sprites of one batch list lie on the curve from phase p0 on, 0.6 wide at z = -5,
// the glow upright.
void ExpectChain(const LoggedPlay& run, const std::vector<const LoggedCall*>& sprites, float p0)
{
    ASSERT_EQ(sprites.size(), 63u);
    const float corner[4][4] = {{0, 0, -1, 1}, {1, 0, 1, 1}, {1, 1, 1, -1}, {0, 1, -1, -1}};
    float p = p0;
    for (size_t j = 0; j < sprites.size(); j++, p = PhaseAfter(p, 1)) {
        const LoggedCall& c = *sprites[j];
        SCOPED_TRACE("sprite " + std::to_string(j));
        ASSERT_EQ(c.Name, GLenum(GL_QUADS));
        std::vector<float> corners = CornersOf(run, &c);
        ASSERT_EQ(corners.size(), 20u);
        for (int v = 0; v < 4; v++) {
            const float* k = &corners[size_t(v) * 5];
            EXPECT_EQ(k[0], corner[v][0]);
            EXPECT_EQ(k[1], corner[v][1]);
            EXPECT_NEAR(k[2], CurveX(p) + 0.3 * corner[v][2], 2e-5);
            EXPECT_NEAR(k[3], CurveY(p) + 0.3 * corner[v][3], 2e-5);
            EXPECT_EQ(k[4], -5.0f);
        }
        EXPECT_EQ(c.State->Colour[0] + c.State->Colour[1] + c.State->Colour[2] + c.State->Colour[3],
                  4.0f);
    }
}

// What the scene keeps of its own at the start of a frame.
struct Own {
    uint8_t Flags[8];
    float Phase;
    int Style; // the quadric's draw style set last
};
Own TakeOwn()
{
    const uint8_t* f[8] = {&Greet_1, &Greet_2, &Greet_3, &Greet_4,
                           &Greet_5, &Greet_6, &Greet_7, &Greet_8};
    Own o;
    for (int i = 0; i < 8; i++) o.Flags[i] = *f[i];
    o.Phase = Bob_Phase;
    o.Style = QuadricStyle();
    return o;
}

// The colour the lead-in leaves: none that the scene draws in.
const float Lead_In_Colour[4] = {0.2f, 0.4f, 0.6f, 0.3f};

// Puts in the opposite of each setting the scene makes for itself, so that a setting it
// leaves out shows on its first frame.
void LeaveStateTheSceneMustSet()
{
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glColor4f(Lead_In_Colour[0], Lead_In_Colour[1], Lead_In_Colour[2], Lead_In_Colour[3]);
    gluQuadricDrawStyle(Quadric, GLU_LINE);
}

// DrawBobs called on its own between frames, under matrices of the test's choosing.
struct DirectBobs {
    Mat4 ModelView, Projection;
    GlState Before, After;
    int ModelViewDepth[2] = {}, ProjectionDepth[2] = {};
    float Phase[2] = {};
};

struct GreetRun : LoggedPlay {
    std::vector<Own> Owns; // [k]: at the start of frame k
    DirectBobs Direct;
    // Frame k's calls of a kind, only those made with the texture record bound if given.
    std::vector<const LoggedCall*> Of(size_t frame, GlCall kind, int record = -1) const
    {
        std::vector<const LoggedCall*> r;
        for (const LoggedCall* c : CallsOf(frame, kind))
            if (record < 0 || c->State->Bound == Handle(record)) r.push_back(c);
        return r;
    }
};
GreetRun* Scene_Run = nullptr;

void CallDrawBobsDirectly(DirectBobs& d)
{
    d.ModelView = Multiply(Translate(0.5, -0.25, -2), Rotate(30, 1, 1, 0));
    d.Projection = Wide_View;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(d.Projection.m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(d.ModelView.m);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.ModelViewDepth[0]);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.ProjectionDepth[0]);
    d.Before = TakeGlState();
    d.Phase[0] = Bob_Phase;
    DrawBobs();
    d.Phase[1] = Bob_Phase;
    d.After = TakeGlState();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.ModelViewDepth[1]);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.ProjectionDepth[1]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

class Greetings : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Scene_Run = new GreetRun;
        std::vector<uint32_t> t = {65500, 65800};               // lead-in: tour frame, boundary
        t.insert(t.end(), {65801, 65802, 65803, 65820, 65840}); // first frames
        for (uint32_t b : {67625u, 69250u, 70875u}) AddTimes(t, b - 1, b + 3, 1);
        t.insert(t.end(), {72499, 72500, 74125}); // no frame inside TOLPA's window
        AddTimes(t, 74126, 74128, 1);
        for (uint32_t b : {75750u, 77375u}) AddTimes(t, b - 1, b + 3, 1);
        t.insert(t.end(), {78999, 79000});
        static_cast<LoggedPlay&>(*Scene_Run) = PlayLogged(
            t, Greet_Calls, [](int, uint32_t time) { return SceneAt(time); },
            [](int, uint32_t time) {
                Scene_Run->Owns.push_back(TakeOwn());
                if (time == 65800) LeaveStateTheSceneMustSet();
                if (time == 79000) CallDrawBobsDirectly(Scene_Run->Direct);
            });
        Scene_Run->SavePictures("greet");
    }
    static void TearDownTestSuite()
    {
        delete Scene_Run;
        Scene_Run = nullptr;
    }
    const std::vector<uint32_t>& Times() const { return Scene_Run->Times; }
    int SceneFrames() const { return int(std::count_if(Times().begin(), Times().end(), SceneAt)); }
};

// What the lead-in puts in reaches the first frame as it was put in. (The tour's frame sets
// depth test, texturing and (GL_SRC_ALPHA, GL_ONE) as it begins, so anything put in before
// it would be lost.)
TEST_F(Greetings, FirstFrameFindsTheLeadInState)
{
    ASSERT_TRUE(Scene_Run->Play.Exited);
    const size_t k = Scene_Run->Index(65801);
    const Probe& found = Scene_Run->Before(k);
    EXPECT_TRUE(found.DepthTest);
    EXPECT_FALSE(found.Texture2D);
    EXPECT_FALSE(found.Blend);
    EXPECT_EQ(found.BlendSrc, GL_ONE);
    EXPECT_EQ(found.BlendDst, GL_ZERO);
    for (int i = 0; i < 4; i++) EXPECT_EQ(found.Colour[i], Lead_In_Colour[i]) << "channel " << i;
    EXPECT_EQ(Scene_Run->Owns[k].Style, GLU_LINE);
    EXPECT_EQ(found.Part_5, 1);
}

TEST_F(Greetings, FlashesOnTheFirstFrameAndOnceOnEachNamesFirstFrame)
{
    ASSERT_TRUE(Scene_Run->Play.Exited);
    ASSERT_EQ(Scene_Run->Owns.size(), Times().size());
    int named = 0;
    for (size_t k = 0; k < Times().size(); k++) {
        uint32_t t = Times()[k];
        SCOPED_TRACE("t = " + std::to_string(t));
        int i = NameAt(t);
        bool first = Scene_Run->Before(k).Part_5 == 1 && SceneAt(t);
        bool newName = i >= 0 && Scene_Run->Owns[k].Flags[i] == 1;
        size_t flashes = size_t(first) + size_t(newName);
        named += newName;
        // A name's flag is cleared on the first frame inside its window, and only then.
        if (k + 1 < Times().size()) {
            for (int j = 0; j < 8; j++)
                EXPECT_EQ(Scene_Run->Owns[k + 1].Flags[j], j == i ? 0 : Scene_Run->Owns[k].Flags[j])
                    << "flag " << j + 1;
        }
        if (!SceneAt(t)) continue;
        ASSERT_EQ(Scene_Run->Shows(k).size(), flashes + 1);
        for (size_t p = 0; p < flashes; p++) {
            EXPECT_TRUE(Scene_Run->Shows(k)[p].AllWhite);
            EXPECT_FALSE(Scene_Run->Shows(k)[p].Final);
        }
        EXPECT_TRUE(Scene_Run->Shows(k).back().Final);
        // A frame without a flash shows the scene (what a flash's frame shows besides its name
        // is the back buffer the swap left: the platform's).
        if (flashes == 0) {
            EXPECT_FALSE(Scene_Run->Shows(k)[0].AllWhite);
            EXPECT_GT(Scene_Run->Shows(k)[0].Mean, 20.0);
        }
    }
    // The first frame's two flashes; then the names but TOLPA, each flashing once.
    EXPECT_EQ(Scene_Run->Shows(Scene_Run->Index(65801)).size(), 3u);
    EXPECT_EQ(named, 7);
    EXPECT_EQ(Scene_Run->Owns.back().Flags[Skipped], 1);
}

TEST_F(Greetings, EachNameAtItsPlaceInTheColourTakenBeforeTheFlash)
{
    int shown[8] = {};
    for (size_t k = 0; k < Times().size(); k++) {
        uint32_t t = Times()[k];
        if (!SceneAt(t)) continue;
        SCOPED_TRACE("t = " + std::to_string(t));
        int i = NameAt(t);
        std::vector<const LoggedCall*> texts = Scene_Run->Of(k, GlCall::Lists);
        if (i < 0) { // a boundary frame
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        const LoggedCall& c = *texts[0];
        shown[i]++;
        bool first = Scene_Run->Before(k).Part_5 == 1;
        bool newName = Scene_Run->Owns[k].Flags[i] == 1;
        EXPECT_EQ(c.Text, Names[i].Text);
        EXPECT_EQ(c.Name, unsigned(Font_Base));
        // The colour taken before the name tests: the alpha the frame began with, even on a
        // name's first frame, which sets it back to 1 only afterwards.
        EXPECT_EQ(c.State->Colour[0] + c.State->Colour[1] + c.State->Colour[2], 3.0f);
        EXPECT_EQ(c.State->Colour[3], Scene_Run->Before(k).Scene_Color);
        EXPECT_EQ(Scene_Run->After(k).Scene_Color,
                  float((newName ? 1.0f : Scene_Run->Before(k).Scene_Color) - 0.012));
        EXPECT_FALSE(c.State->Texture2D);
        EXPECT_TRUE(c.State->Blend);
        EXPECT_EQ(c.State->BlendSrc, GL_SRC_ALPHA);
        EXPECT_EQ(c.State->BlendDst, GL_ONE);
        EXPECT_FALSE(c.State->DepthTest);
        EXPECT_LT(MatrixDistance(c.State->Projection, Normal_View), 1e-6);
        if (newName) {
            // After the flash, into the next back buffer, placed from the identity.
            EXPECT_EQ(c.Presented, first ? 2 : 1);
            EXPECT_LT(MatrixDistance(c.State->ModelView, Translate(Names[i].X, -0.3, -6.5)), 1e-6);
        } else {
            EXPECT_EQ(c.Presented, 0);
            EXPECT_LT(MatrixDistance(c.State->ModelView, Translate(Names[i].X - 1, -0.2, -5.7)),
                      1e-6);
        }
    }
    // The first name's first frame draws it at alpha 0 (the value the scene starts with).
    EXPECT_EQ(Scene_Run->Of(Scene_Run->Index(65801), GlCall::Lists)[0]->State->Colour[3], 0.0f);
    // From the frame after a flash on: 0.988, 0.976, ...
    for (uint32_t b : {65800u, 67625u, 69250u, 70875u, 74125u, 75750u, 77375u}) {
        SCOPED_TRACE("window from " + std::to_string(b));
        EXPECT_FLOAT_EQ(Scene_Run->Of(Scene_Run->Index(b + 2), GlCall::Lists)[0]->State->Colour[3],
                        0.988f);
        EXPECT_FLOAT_EQ(Scene_Run->Of(Scene_Run->Index(b + 3), GlCall::Lists)[0]->State->Colour[3],
                        0.976f);
    }
    EXPECT_EQ(shown[Skipped], 0);
}

TEST_F(Greetings, BobsRunAlongTheCurveWithTheirPhaseInSinglePrecision)
{
    for (size_t k = 0; k < Times().size(); k++) {
        uint32_t t = Times()[k];
        SCOPED_TRACE("t = " + std::to_string(t));
        float p = Scene_Run->Owns[k].Phase;
        if (!SceneAt(t)) {
            if (t != 79000) {
                EXPECT_EQ(Scene_Run->Owns[k + 1].Phase, p);
            }
            continue;
        }
        // 63 steps of 0.1 in single precision per frame: about 6.3, never reset.
        EXPECT_EQ(Scene_Run->Owns[k + 1].Phase, PhaseAfter(p, 63));
        EXPECT_NEAR(Scene_Run->Owns[k + 1].Phase - p, 6.3, 1e-2);
        std::vector<const LoggedCall*> sprites = Scene_Run->Of(k, GlCall::Begin, Glow_Record);
        ExpectChain(*Scene_Run, sprites, p);
        // Under the scene's translation and the 45-degree view: 4.2 in front of the eye.
        for (const LoggedCall* c : sprites) {
            EXPECT_LT(MatrixDistance(c->State->ModelView, Translate(0, 0.1, 0.8)), 1e-7);
            EXPECT_LT(MatrixDistance(c->State->Projection, Normal_View), 1e-6);
            EXPECT_TRUE(c->State->Blend && c->State->Texture2D && !c->State->DepthTest);
            EXPECT_EQ(c->State->BlendDst, GL_ONE);
        }
    }
    EXPECT_EQ(Scene_Run->Owns[Scene_Run->Index(65801)].Phase, 0.0f);
    EXPECT_EQ(Scene_Run->Owns.back().Phase, PhaseAfter(0.0f, 63 * SceneFrames()));
}

TEST_F(Greetings, DrawBobsLeavesBothMatricesAsItFoundThem)
{
    const DirectBobs& d = Scene_Run->Direct;
    // Exactly the matrices it found, which are the caller's.
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(d.After.ModelView[i], d.Before.ModelView[i]);
        EXPECT_EQ(d.After.Projection[i], d.Before.Projection[i]);
    }
    EXPECT_LT(MatrixDistance(d.Before.ModelView, d.ModelView), 1e-6);
    EXPECT_LT(MatrixDistance(d.Before.Projection, d.Projection), 1e-6);
    EXPECT_EQ(d.ModelViewDepth[1], d.ModelViewDepth[0]);
    EXPECT_EQ(d.ProjectionDepth[1], d.ProjectionDepth[0]);
    EXPECT_EQ(d.After.MatrixMode, GL_MODELVIEW);
    EXPECT_EQ(d.Phase[1], PhaseAfter(d.Phase[0], 63));
    EXPECT_EQ(d.After.Bound, Scene_Run->Handle(Glow_Record));
    for (float c : d.After.Colour) EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d.After.Error, unsigned(GL_NO_ERROR));
    // Drawn under the caller's matrices.
    std::vector<const LoggedCall*> sprites =
        Scene_Run->Of(Scene_Run->Index(79000), GlCall::Begin, Glow_Record);
    ExpectChain(*Scene_Run, sprites, d.Phase[0]);
    for (const LoggedCall* c : sprites) {
        EXPECT_LT(MatrixDistance(c->State->ModelView, d.ModelView), 1e-7);
        EXPECT_LT(MatrixDistance(c->State->Projection, d.Projection), 1e-6);
    }
}

TEST_F(Greetings, ConesCubeRoomAndLookAtTurnByOneStepPerFrame)
{
    for (size_t k = 0; k < Times().size(); k++) {
        uint32_t t = Times()[k];
        if (!SceneAt(t)) continue;
        SCOPED_TRACE("t = " + std::to_string(t));
        const Probe& before = Scene_Run->Before(k);
        const Probe& after = Scene_Run->After(k);
        bool first = before.Part_5 == 1;
        double a = first ? 0.0 : before.Angle_1, b = first ? 0.0 : before.Angle_2;
        Vector3 centre = first ? Vector3{0, 1, 16} : before.View;
        Mat4 camera = LookAt({0, 0, 1}, centre, {0, 1, 0});

        // Three cones on the z axis, turned by 2a, 3a and 4a; the last in lines, CubeFront
        // still bound.
        std::vector<const LoggedCall*> cones = Scene_Run->Of(k, GlCall::Cylinder);
        ASSERT_EQ(cones.size(), 3u);
        const int texture[3] = {Cone_Net, Cube_Front, Cube_Front};
        const int style[3] = {GLU_FILL, GLU_FILL, GLU_LINE};
        for (int i = 0; i < 3; i++) {
            const LoggedCall& c = *cones[size_t(i)];
            SCOPED_TRACE("cone " + std::to_string(i + 1));
            EXPECT_LT(
                MatrixDistance(c.State->ModelView, Multiply(camera, Rotate((i + 2) * a, 0, 0, 1))),
                1e-5);
            EXPECT_LT(MatrixDistance(c.State->Projection, Normal_View), 1e-6);
            EXPECT_EQ(c.State->Bound, Scene_Run->Handle(texture[i]));
            EXPECT_EQ(c.Style, style[i]);
            EXPECT_FLOAT_EQ(c.State->Colour[3], 0.6f);
            EXPECT_TRUE(c.State->Blend && c.State->Texture2D && !c.State->DepthTest);
            EXPECT_EQ(c.State->BlendSrc, GL_SRC_ALPHA);
            EXPECT_EQ(c.State->BlendDst, GL_ONE);
        }

        // The cube room around the eye under the wide view, tumbling by b about x then y, in
        // the cones' colour.
        std::vector<const LoggedCall*> room = Scene_Run->Of(k, GlCall::Begin, Eye_Record);
        ASSERT_EQ(room.size(), 1u);
        EXPECT_LT(MatrixDistance(room[0]->State->ModelView,
                                 Multiply(Rotate(b, 1, 0, 0), Rotate(b, 0, 1, 0))),
                  1e-5);
        EXPECT_LT(MatrixDistance(room[0]->State->Projection, Wide_View), 1e-6);
        EXPECT_FLOAT_EQ(room[0]->State->Colour[3], 0.6f);

        // One step: the look-at point 1/50 radian further on its circle of radius 10 at
        // height 16; eye and up stay.
        EXPECT_EQ(after.Angle_1, float(a + 1.0));
        EXPECT_EQ(after.Angle_2, float(b + 2.0));
        EXPECT_NEAR(after.View.vX, 10 * std::sin(after.Angle_1 / 50.0), 1e-12);
        EXPECT_NEAR(after.View.vY, 10 * std::cos(after.Angle_1 / 50.0), 1e-12);
        EXPECT_EQ(after.View.vZ, 16.0);
        EXPECT_EQ(after.Position.vX, 0.0);
        EXPECT_EQ(after.Position.vY, 0.0);
        EXPECT_EQ(after.Position.vZ, 1.0);
        EXPECT_EQ(after.Up.vY, 1.0);
    }
    // n frames: n degrees, 2n degrees, n/50 radian around the circle.
    const Probe& end = Scene_Run->Play.Probes[Scene_Run->Index(79000)];
    int n = SceneFrames();
    EXPECT_EQ(end.Angle_1, float(n));
    EXPECT_EQ(end.Angle_2, float(2 * n));
    EXPECT_NEAR(std::atan2(end.View.vX, end.View.vY), n / 50.0, 1e-9);
}

TEST_F(Greetings, LeavesTheStateTheCreditsInherit)
{
    size_t last = Scene_Run->Index(78999);
    const Probe& left = Scene_Run->After(last); // at 79000: nothing drew
    EXPECT_TRUE(left.Blend);
    EXPECT_EQ(left.BlendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(left.BlendDst, GL_ONE);
    EXPECT_FALSE(left.DepthTest);
    EXPECT_FALSE(left.Texture2D);
    EXPECT_FALSE(left.Lighting || left.GenS || left.GenT);
    EXPECT_EQ(left.Bound, Scene_Run->Handle(Glow_Record));
    EXPECT_EQ(left.Colour[0] + left.Colour[1] + left.Colour[2], 3.0f);
    EXPECT_EQ(left.Colour[3], Scene_Run->Before(last).Scene_Color);
    EXPECT_EQ(Scene_Run->Owns[last + 1].Style, GLU_LINE);
    EXPECT_LT(MatrixDistance(left.Projection, Normal_View), 1e-6);
    EXPECT_EQ(left.MatrixMode, GL_MODELVIEW);
    for (float c : left.ClearColour) EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(left.Error, unsigned(GL_NO_ERROR));
    EXPECT_EQ(left.Part_5, 0);
    EXPECT_EQ(left.Part_6, 1);
}

// Each name in the picture, on the frame after its flash (alpha 0.988), against a twin frame:
// the same time again with the motion put back and the alpha below 0, so the twin shows
// everything but the name.
struct NamePlay {
    std::vector<uint32_t> Times;
    Played Play;
    size_t Index(int name) const { return size_t(3 * name + 1); } // the named frame; twin next
};
NamePlay* Name_Run = nullptr;

// Motion values saved at a frame's start, put back for its twin.
struct Motion {
    float Angle_1, Angle_2, Phase;
    Vector3 View;
};

// Window coordinates (top row 0) of eye-space x and y at the names' depth 5.7.
double ColumnOf(double x)
{
    double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    return (x / 5.7 * f / Aspect + 1.0) / 2.0 * Play_Width;
}
double RowOf(double y)
{
    double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    return (1.0 - y / 5.7 * f) / 2.0 * Play_Height;
}
constexpr double Units_Per_Row = 2 * 5.7 * 0.41421356237309503 / Play_Height; // tan(22.5)

class GreetingNames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Name_Run = new NamePlay;
        for (const Name& n : Names)
            Name_Run->Times.insert(Name_Run->Times.end(), {n.Lo + 1, n.Lo + 2, n.Lo + 2});
        static Motion saved;
        Name_Run->Play = PlayFrames(
            Name_Run->Times, [](int frame, uint32_t) { return frame % 3 != 0; },
            [](int frame, uint32_t) {
                if (frame % 3 == 1) saved = {Angle_1, Angle_2, Bob_Phase, Camera_View};
                if (frame % 3 == 2) {
                    Angle_1 = saved.Angle_1;
                    Angle_2 = saved.Angle_2;
                    Bob_Phase = saved.Phase;
                    Camera_View = saved.View;
                    Scene_Color = -1.0f;
                }
            });
        for (int i = 0; i < 8; i++) {
            SavePicture(Name_Run->Play.Shows[Name_Run->Index(i)][0].Picture,
                        std::string("name-") + Names[i].Text);
            SavePicture(Name_Run->Play.Shows[Name_Run->Index(i) + 1][0].Picture,
                        std::string("name-") + Names[i].Text + "-twin");
        }
    }
    static void TearDownTestSuite()
    {
        delete Name_Run;
        Name_Run = nullptr;
    }
};

TEST_F(GreetingNames, EachNameReadableInWhiteAtItsPlace)
{
    ASSERT_TRUE(Name_Run->Play.Exited);
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(Names[i].Text);
        ASSERT_EQ(Name_Run->Play.Shows[Name_Run->Index(i)].size(), 1u);
        const HarnessFrame& named = Name_Run->Play.Shows[Name_Run->Index(i)][0].Picture;
        const HarnessFrame& twin = Name_Run->Play.Shows[Name_Run->Index(i) + 1][0].Picture;
        ASSERT_FALSE(named.Pixels.empty());
        ASSERT_FALSE(twin.Pixels.empty());
        // Where the name adds anything. Its box: from the baseline's start (x_i - 1, -0.2) up
        // to the capitals' height; the rows the letters fill (a Q's tail fills little).
        int left = Play_Width, right = -1, touched = 0, white = 0;
        std::vector<int> perRow(Play_Height, 0);
        for (int y = 0; y < Play_Height; y++)
            for (int x = 0; x < Play_Width; x++) {
                uint32_t a = named.At(x, y), b = twin.At(x, y);
                if (a == b) continue;
                touched++;
                perRow[size_t(y)]++;
                if ((a & 0xF0F0F0) == 0xF0F0F0) white++;
                left = std::min(left, x), right = std::max(right, x);
            }
        ASSERT_GT(touched, 0);
        int most = *std::max_element(perRow.begin(), perRow.end()), top = -1, bottom = -1;
        for (int y = 0; y < Play_Height; y++)
            if (perRow[size_t(y)] * 5 >= most) {
                if (top < 0) top = y;
                bottom = y;
            }
        double baseline = RowOf(-0.2);
        EXPECT_GE(left, ColumnOf(Names[i].X - 1) - 1); // the first letter's left bearing
        EXPECT_LE(left, ColumnOf(Names[i].X - 1 + 0.1));
        EXPECT_NEAR((baseline - top) * Units_Per_Row, 0.72, 0.05);   // capitals' height
        EXPECT_NEAR((bottom - baseline) * Units_Per_Row, 0.0, 0.05); // on the baseline
        // White letters: the touched pixels are (nearly) white, and they are many. (Where a name
        // ends is the font's: with their offsets MARSHVEL, GRENSTAVE and WOLLARDIN run up to
        // the view's right edge and lose the right part of their last letter at 4:3.)
        EXPECT_GT(white, touched * 9 / 10);
        EXPECT_GT(touched, (right - left) * (bottom - top) / 4);
    }
}

} // namespace
