// letter_tunnel_test.cpp -- the letter tour's tunnel drawn on its own, in the middle of a real
// run of the programme (the scene's second frame, so the texture bank is there), under a
// known camera: its six wall groups vertex for vertex, the rods and the eight letter cubes
// where they belong, and the state the call leaves (the depth test off, no lighting state
// touched, the walls in the caller's blending).
#include <gtest/gtest.h>

#include <string>

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_call_log.h"
#include "render/helpers.h"
#include "scene_play.h"
#include "scenes/letter_tour.h"
#include "scenes/scene_state.h"

namespace {

// A wall corner: texture coordinate, then position.
struct Corner {
    float S, T, X, Y, Z;
};
struct WallGroup {
    float Normal[3];
    std::vector<Corner> Corners;
};
// The walls as their table gives them: floor, ceiling, the two end caps, then the front side
// (lower slope, upper slope, wall z = 6) and the back side, one normal per group.
const WallGroup Walls[6] = {
    {{0, 1, 0}, {{0, 0, -9, -5, 2}, {9, 0, 9, -5, 2}, {9, 2, 9, -5, -2}, {0, 2, -9, -5, -2}}},
    {{0, -1, 0}, {{0, 0, -9, 5, 2}, {9, 0, 9, 5, 2}, {9, 2, 9, 5, -2}, {0, 2, -9, 5, -2}}},
    {{1, 0, 0}, {{0, 0, -9, 5, -6}, {9, 0, -9, 5, 6}, {9, 6, -9, -5, 6}, {0, 6, -9, -5, -6}}},
    {{-1, 0, 0}, {{0, 0, 9, 5, -6}, {9, 0, 9, 5, 6}, {9, 6, 9, -5, 6}, {0, 6, 9, -5, -6}}},
    {{0, 0, -1},
     {{0, 0, -9, -1, 6},
      {9, 0, 9, -1, 6},
      {9, 2, 9, -5, 2},
      {0, 2, -9, -5, 2},
      {0, 0, -9, 1, 6},
      {9, 0, 9, 1, 6},
      {9, 2, 9, 5, 2},
      {0, 2, -9, 5, 2},
      {0, 0, -9, 1, 6},
      {9, 0, 9, 1, 6},
      {9, 1, 9, -1, 6},
      {0, 1, -9, -1, 6}}},
    {{0, 0, 1},
     {{0, 0, -9, -1, -6},
      {9, 0, 9, -1, -6},
      {9, 2, 9, -5, -2},
      {0, 2, -9, -5, -2},
      {0, 0, -9, 1, -6},
      {9, 0, 9, 1, -6},
      {9, 2, 9, 5, -2},
      {0, 2, -9, 5, -2},
      {0, 0, -9, 1, -6},
      {9, 0, 9, 1, -6},
      {9, 1, 9, -1, -6},
      {0, 1, -9, -1, -6}}},
};

constexpr int Cube_Front = 1, Eye_Record = 3, Tunnel_Wall = 4, Streaks_Record = 7;
const int Letter_Order[8] = {35, 36, 37, 38, 39, 36, 40, 37};
constexpr float Rod_Turn = 30.0f; // Angle_1 during the call

// A camera inside the tunnel near the front wall, looking at the third cube.
const Vector3 Eye_Point = {-3.0, 1.0, 4.0}, Centre_Point = {-2.3, 0.0, 0.0};

// One call of DrawLetterTunnel with the caller's state as the scene sets it (depth test and
// lighting on, light 0, the additive blend function), blending on or off before it.
struct TunnelCall {
    GlState Before, After;
    std::vector<LoggedCall> Calls;
};
TunnelCall* Blended = nullptr;
TunnelCall* Opaque = nullptr;
std::vector<unsigned> Handles;

// Every kind of call the tunnel might make, the vertex-level ones included.
constexpr CallKinds Tunnel_Calls =
    KindsOf({GlCall::Bind, GlCall::Cylinder, GlCall::Style, GlCall::Perspective, GlCall::Light}) |
    Vertex_Calls;

void CallTunnel(TunnelCall& out, bool blend, int frame)
{
    Mat4 camera = LookAt(Eye_Point, Centre_Point, {0, 1, 0});
    glLoadMatrixd(camera.m);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    gluQuadricDrawStyle(Quadric, GLU_LINE); // the rods must set their own
    float saved = Angle_1;
    Angle_1 = Rod_Turn;
    out.Before = TakeGlState();
    LogCalls(&out.Calls, Tunnel_Calls, frame);
    DrawLetterTunnel();
    StopCallLog();
    out.After = TakeGlState();
    Angle_1 = saved;
    glDisable(GL_LIGHTING);
}

class LetterTunnel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Blended = new TunnelCall;
        Opaque = new TunnelCall;
        // The row's last frames, the tour's first; the calls go in before its second frame.
        Played p =
            PlayFrames({39000, 39320, 39580, 39601, 39602}, nullptr, [](int frame, uint32_t) {
                if (frame != 4) return;
                CallTunnel(*Blended, true, frame);
                CallTunnel(*Opaque, false, frame);
            });
        Handles = p.Handles;
    }
    static void TearDownTestSuite()
    {
        delete Blended;
        delete Opaque;
        Blended = Opaque = nullptr;
    }
};

// The six wall groups: the calls from the first glBegin to the sixth glEnd.
std::vector<std::vector<const LoggedCall*>> WallGroups(const TunnelCall& call)
{
    std::vector<std::vector<const LoggedCall*>> groups;
    bool open = false;
    for (const LoggedCall& c : call.Calls) {
        if (groups.size() == 6 && !open) break;
        if (c.Kind == GlCall::Begin) {
            groups.emplace_back();
            open = true;
        }
        if (open) groups.back().push_back(&c);
        if (c.Kind == GlCall::End) open = false;
    }
    return groups;
}

TEST_F(LetterTunnel, WallsVertexForVertexWithInwardNormals)
{
    std::vector<std::vector<const LoggedCall*>> groups = WallGroups(*Opaque);
    ASSERT_EQ(groups.size(), 6u);
    for (size_t g = 0; g < 6; g++) {
        SCOPED_TRACE("group " + std::to_string(g + 1));
        const std::vector<const LoggedCall*>& calls = groups[g];
        const WallGroup& wall = Walls[g];
        // Begin; in the first group the colour (1, 1, 1, 1); one normal; then texture
        // coordinate and position per corner; End.
        size_t i = 0;
        ASSERT_EQ(calls[i]->Kind, GlCall::Begin);
        EXPECT_EQ(calls[i++]->Name, unsigned(GL_QUADS));
        if (g == 0) {
            ASSERT_EQ(calls[i]->Kind, GlCall::Colour);
            for (int c = 0; c < 4; c++) EXPECT_EQ(calls[i]->Value[c], 1.0);
            i++;
        }
        ASSERT_EQ(calls[i]->Kind, GlCall::Normal);
        for (int c = 0; c < 3; c++) EXPECT_EQ(calls[i]->Value[c], wall.Normal[c]);
        i++;
        ASSERT_EQ(calls.size(), i + 2 * wall.Corners.size() + 1);
        for (const Corner& corner : wall.Corners) {
            ASSERT_EQ(calls[i]->Kind, GlCall::TexCoord);
            EXPECT_EQ(calls[i]->Value[0], corner.S);
            EXPECT_EQ(calls[i]->Value[1], corner.T);
            i++;
            ASSERT_EQ(calls[i]->Kind, GlCall::Vertex);
            EXPECT_EQ(calls[i]->Value[0], corner.X);
            EXPECT_EQ(calls[i]->Value[1], corner.Y);
            EXPECT_EQ(calls[i]->Value[2], corner.Z);
            i++;
        }
        EXPECT_EQ(calls[i]->Kind, GlCall::End);

        // The table's own sense: every quad's normal points into the tunnel, towards its
        // centre at the origin.
        for (size_t q = 0; q < wall.Corners.size(); q += 4) {
            double centre[3] = {};
            for (size_t v = q; v < q + 4; v++) {
                centre[0] += wall.Corners[v].X / 4;
                centre[1] += wall.Corners[v].Y / 4;
                centre[2] += wall.Corners[v].Z / 4;
            }
            EXPECT_LT(centre[0] * wall.Normal[0] + centre[1] * wall.Normal[1] +
                          centre[2] * wall.Normal[2],
                      0.0);
        }
    }
    // The walls are bound before the first group; nothing of the tunnel sets a light.
    ASSERT_FALSE(Opaque->Calls.empty());
    EXPECT_EQ(Opaque->Calls[0].Kind, GlCall::Bind);
    EXPECT_EQ(Opaque->Calls[0].Name, Handles[Tunnel_Wall]);
    for (const TunnelCall* call : {Opaque, Blended})
        for (const LoggedCall& c : call->Calls) EXPECT_NE(c.Kind, GlCall::Light);
}

TEST_F(LetterTunnel, RodsAndLetterCubesOnTheAxisUnderTheCallersCamera)
{
    Mat4 camera = LookAt(Eye_Point, Centre_Point, {0, 1, 0});
    for (const TunnelCall* call : {Opaque, Blended}) {
        std::vector<const LoggedCall*> rods, letters, binds;
        int lastStyle = 0;
        for (const LoggedCall& c : call->Calls) {
            if (c.Kind == GlCall::Style) lastStyle = int(c.Name);
            if (c.Kind == GlCall::Cylinder) {
                rods.push_back(&c);
                EXPECT_EQ(lastStyle, GLU_FILL);
            }
            if (c.Kind == GlCall::Bind) binds.push_back(&c);
        }
        // Two rods of radius 0.4 and length 20 from x = -9 along the axis, the Eye rod
        // turned by Angle_1 more than the Streaks rod; both added at alpha 0.4.
        ASSERT_EQ(rods.size(), 2u);
        Mat4 rod =
            Multiply(Multiply(Multiply(camera, Rotate(90, 0, 1, 0)), Rotate(Rod_Turn, 0, 0, 1)),
                     Translate(0, 0, -9));
        const Mat4 expected[2] = {rod, Multiply(rod, Rotate(Rod_Turn, 0, 0, 1))};
        const int texture[2] = {Streaks_Record, Eye_Record};
        for (int i = 0; i < 2; i++) {
            const LoggedCall& c = *rods[size_t(i)];
            EXPECT_EQ(c.Value[0], 0.4);
            EXPECT_EQ(c.Value[1], 0.4);
            EXPECT_EQ(c.Value[2], 20.0);
            EXPECT_EQ(c.Value[3], 32.0);
            EXPECT_EQ(c.Value[4], 32.0);
            EXPECT_LT(MatrixDistance(c.State->ModelView, expected[i]), 1e-4);
            EXPECT_EQ(c.State->Bound, Handles[size_t(texture[i])]);
            EXPECT_TRUE(c.State->Blend);
            EXPECT_EQ(c.State->Colour[3], 0.4f);
        }
        // The walls in the caller's blending.
        EXPECT_EQ(binds[0]->State->Blend, call == Blended);
        // The letter cubes T A S O L A K S, 1.5 apart from x = -5.3. The rods turned blending
        // off, so every front face (drawn just before its letter is bound) is opaque.
        for (size_t i = 1; i < binds.size(); i++)
            if (binds[i]->Name >= Handles[35] && binds[i]->Name <= Handles[40]) {
                letters.push_back(binds[i]);
                EXPECT_EQ(binds[i - 1]->Name, Handles[Cube_Front]);
                EXPECT_FALSE(binds[i - 1]->State->Blend);
            }
        ASSERT_EQ(letters.size(), 8u);
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(letters[size_t(i)]->Name, Handles[size_t(Letter_Order[i])]);
            EXPECT_LT(MatrixDistance(letters[size_t(i)]->State->ModelView,
                                     Multiply(camera, Translate(-5.3 + 1.5 * i, 0, 0))),
                      1e-4);
        }
    }
}

TEST_F(LetterTunnel, LeavesTheDepthTestOffAndTheCallersLighting)
{
    for (const TunnelCall* call : {Opaque, Blended}) {
        const GlState& b = call->Before;
        const GlState& a = call->After;
        EXPECT_TRUE(b.DepthTest);
        EXPECT_FALSE(a.DepthTest); // the last letter cube's
        EXPECT_FALSE(a.Blend);
        EXPECT_FALSE(a.GenS || a.GenT);
        EXPECT_TRUE(a.Texture2D);
        EXPECT_EQ(a.Bound, Handles[Cube_Front]);
        EXPECT_EQ(a.Colour[3], 0.6f);
        EXPECT_EQ(a.BlendSrc, GL_SRC_ALPHA);
        EXPECT_EQ(a.BlendDst, GL_ONE);
        EXPECT_LT(MatrixDistance(a.ModelView, LookAt(Eye_Point, Centre_Point, {0, 1, 0})), 1e-6);
        EXPECT_TRUE(a.Lighting);
        EXPECT_TRUE(a.Light0);
        EXPECT_FALSE(a.Light1);
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(a.Ambient[0][c], b.Ambient[0][c]);
            EXPECT_EQ(a.Diffuse[0][c], b.Diffuse[0][c]);
            EXPECT_EQ(a.Position[0][c], b.Position[0][c]);
        }
        EXPECT_EQ(a.Error, unsigned(GL_NO_ERROR));
    }
}

} // namespace
