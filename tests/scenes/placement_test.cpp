// placement_test.cpp -- where the cone tunnel and the letter row put their cones and cubes,
// caught as the real programme draws them.
//
// The pictures alone hardly show a wrong axis, sign or distance (the cones fill the view and
// add up), so the test listens in on the GL (gl_call_log): every cone (gluCylinder) and
// texture binding is recorded with the OpenGL state of that moment and the draw style set
// last. The expected matrices are built from the scenes' geometry as placements (where each
// apex lies, how far each cone is turned, the far cluster's table of axes), from the angle
// and camera values the frame started with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_call_log.h"
#include "scene_play.h"
#include "scenes/scene_state.h"

namespace {

constexpr double Tolerance = 2e-3; // float matrices, translations up to 42

// Turning the point p by `degrees` about z.
Vector3 TurnZ(double degrees, Vector3 p)
{
    double r = degrees * M_PI / 180.0;
    return {p.vX * std::cos(r) - p.vY * std::sin(r), p.vX * std::sin(r) + p.vY * std::cos(r), p.vZ};
}

Mat4 RotX(double d) { return Rotate(d, 1, 0, 0); }
Mat4 RotY(double d) { return Rotate(d, 0, 1, 0); }
Mat4 RotZ(double d) { return Rotate(d, 0, 0, 1); }
Mat4 operator*(const Mat4& a, const Mat4& b) { return Multiply(a, b); }

// The far cluster's axes: three turns by Angle_2 before each of the five cones.
const double Far_Axes[5][3][3] = {
    {{0, 0, 1}, {0, 0, 0.5}, {0.2, 0.2, 0}},   {{0.2, 0, 0}, {0, 0.2, 0}, {0, 0, 0.2}},
    {{0, 0, 2}, {0, 0.2, 0}, {0.2, 0, 0}},     {{0, 0, 0.2}, {0.2, 0.2, 0}, {0, 0, 0.2}},
    {{0.2, 0, 0}, {0, 0.2, 0.2}, {0.2, 0, 0}},
};

// Texture records by name.
constexpr int Cone_Net = 0, Cube_Front = 1, Cube_Main = 2, Streaks_Record = 7;
const int Letter_Order[8] = {35, 36, 37, 38, 39, 36, 40, 37};

LoggedPlay* Drawn = nullptr;

class Placement : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Cone tunnel: first frame, normal frames, a beat, late normal frames; letter row:
        // first frame, a beat in half A, halves A and B at the start and at the end.
        std::vector<uint32_t> times = {13301, 13320, 13340, 13600, 13620, 20060, 20080, 26301,
                                       26320, 26400, 26600, 27400, 28100, 29000, 37800, 38600};
        // Angle_1 as if something before had turned it: the tunnel's first frame resets it.
        Drawn = new LoggedPlay(PlayLogged(times, KindsOf({GlCall::Cylinder, GlCall::Bind}), nullptr,
                                          [](int frame, uint32_t) {
                                              if (frame == 0) Angle_1 = 77.0f;
                                          }));
    }
    static void TearDownTestSuite()
    {
        delete Drawn;
        Drawn = nullptr;
    }
};

TEST_F(Placement, ConeTunnelNearConesCubeAndFarCluster)
{
    ASSERT_TRUE(Drawn->Play.Exited);
    for (uint32_t t : {13301u, 13320u, 13340u, 13600u, 13620u, 20060u, 20080u}) {
        SCOPED_TRACE("t = " + std::to_string(t));
        size_t k = Drawn->Index(t);
        const Probe& before = Drawn->Before(k);
        bool first = before.Part_2 == 1;
        double a = first ? 0.0 : before.Angle_1, b = before.Angle_2;
        Vector3 eye = first ? Vector3{0, 0, 24} : before.Position;
        Vector3 centre = first ? Vector3{0, 1, 1} : before.View;
        if (t % 400 <= 20) eye.vZ = 24; // the beat puts the eye back before the camera
        Mat4 camera = LookAt(eye, centre, {0, 1, 0});

        std::vector<const LoggedCall*> cones = Drawn->CallsOf(k, GlCall::Cylinder);
        ASSERT_EQ(cones.size(), 8u);
        // Near cones: cone 1 turned by 2a; cone 2's apex is (1, 2, 0) turned by 2a, the cone
        // turned by a; cone 3's apex lies (2, 1, 0) turned by a further on, turned by 2a.
        Vector3 apex2 = TurnZ(2 * a, {1, 2, 0});
        Vector3 step3 = TurnZ(a, {2, 1, 0});
        Mat4 near[3] = {
            camera * RotZ(2 * a),
            camera * Translate(apex2.vX, apex2.vY, 0) * RotZ(a),
            camera * Translate(apex2.vX + step3.vX, apex2.vY + step3.vY, 0) * RotZ(2 * a),
        };
        const int nearTexture[3] = {Cone_Net, Cube_Front, Cube_Front};
        const int nearStyle[3] = {GLU_FILL, GLU_FILL, GLU_LINE};
        for (int i = 0; i < 3; i++) {
            SCOPED_TRACE("near cone " + std::to_string(i + 1));
            EXPECT_LT(MatrixDistance(cones[size_t(i)]->State->ModelView, near[i]), Tolerance);
            EXPECT_EQ(cones[size_t(i)]->State->Bound, Drawn->Handle(nearTexture[i]));
            EXPECT_EQ(cones[size_t(i)]->Style, nearStyle[i]);
            EXPECT_TRUE(cones[size_t(i)]->State->Blend);
            EXPECT_FLOAT_EQ(cones[size_t(i)]->State->Colour[3], 0.6f);
        }

        // Far cluster, in eye space whatever the camera: swaying with a / 25 (radians),
        // turning with b, and each cone's three turns added to the ones before.
        Mat4 far = Translate(0, 0, -42) * RotY(20 * std::sin(a / 25)) *
                   RotX(10 * std::cos(a / 25)) * RotZ(b);
        for (int i = 0; i < 5; i++) {
            SCOPED_TRACE("far cone " + std::to_string(i + 1));
            for (const auto& axis : Far_Axes[i]) far = far * Rotate(b, axis[0], axis[1], axis[2]);
            const LoggedCall* c = cones[size_t(3 + i)];
            EXPECT_LT(MatrixDistance(c->State->ModelView, far), Tolerance);
            EXPECT_EQ(c->State->Bound, Drawn->Handle(Cube_Front));
            EXPECT_EQ(c->Style, GLU_LINE);
            EXPECT_TRUE(c->State->Blend);
            EXPECT_FLOAT_EQ(c->State->Colour[3], 0.6f);
        }

        // The picture cube with letter record 37, 22.5 along z in world space, tumbling by b
        // about x and then y.
        // Its front face is added (blending on since the near cones).
        int pictures = 0;
        std::vector<const LoggedCall*> binds = Drawn->CallsOf(k, GlCall::Bind);
        for (size_t i = 1; i < binds.size(); i++) {
            const LoggedCall* c = binds[i];
            if (c->Name != Drawn->Handle(37)) continue;
            pictures++;
            EXPECT_TRUE(binds[i - 1]->State->Blend);
            EXPECT_LT(MatrixDistance(c->State->ModelView,
                                     camera * Translate(0, 0, 22.5) * RotX(b) * RotY(b)),
                      Tolerance);
        }
        EXPECT_EQ(pictures, 1);
    }
}

TEST_F(Placement, LetterRowTunnelRowAndBox)
{
    const Mat4 wide = Perspective(165, double(Play_Width) / Play_Height, 0.1, 100);
    const Mat4 normal = Perspective(45, double(Play_Width) / Play_Height, 0.1, 100);
    for (uint32_t t : {26301u, 26320u, 26400u, 26600u, 27400u, 28100u, 29000u, 37800u, 38600u}) {
        SCOPED_TRACE("t = " + std::to_string(t));
        size_t k = Drawn->Index(t);
        const Probe& before = Drawn->Before(k);
        bool first = before.Part_3 == 1;
        double a = first ? 0.0 : before.Angle_1, b = first ? 0.0 : before.Angle_2;
        Vector3 eye = first ? Vector3{-5.3, -1.2, 2} : before.Position;
        Vector3 centre = first ? Vector3{-5.3, 0, 0} : before.View;
        uint32_t phase = (t - 26300) % 1600, half = (t - 26300) / 1600;
        std::vector<const LoggedCall*> cones = Drawn->CallsOf(k, GlCall::Cylinder);
        std::vector<const LoggedCall*> binds = Drawn->CallsOf(k, GlCall::Bind);
        // The letters bound, and with each the blending its cube's front face was drawn with
        // (the cube binds CubeFront for that face just before it binds the letter).
        std::vector<const LoggedCall*> letters;
        std::vector<bool> frontBlended;
        for (size_t i = 1; i < binds.size(); i++)
            if (binds[i]->Name >= Drawn->Handle(35) && binds[i]->Name <= Drawn->Handle(40)) {
                letters.push_back(binds[i]);
                frontBlended.push_back(binds[i - 1]->State->Blend);
            }

        if (phase < 800) {
            // Half A: three coinciding cones in eye space, apex 15 ahead, the axis swaying by
            // a (radians) and the cones turned by 2b, 3b and 4b about it.
            ASSERT_EQ(cones.size(), 3u);
            Mat4 axis = Translate(0, 0, -15) * RotY(20 * std::sin(a)) * RotX(10 * std::cos(a));
            const int texture[3] = {Cone_Net, Cube_Front, Cube_Front};
            const int style[3] = {GLU_FILL, GLU_FILL, GLU_LINE};
            for (int i = 0; i < 3; i++) {
                SCOPED_TRACE("cone " + std::to_string(i + 1));
                EXPECT_LT(
                    MatrixDistance(cones[size_t(i)]->State->ModelView, axis * RotZ((i + 2) * b)),
                    Tolerance);
                EXPECT_EQ(cones[size_t(i)]->State->Bound, Drawn->Handle(texture[i]));
                EXPECT_EQ(cones[size_t(i)]->Style, style[i]);
            }
            // The row: the eight letters in the name's order, 1.5 apart from x = -5.3, seen
            // through the camera.
            Mat4 camera = LookAt(eye, centre, {0, 1, 0});
            ASSERT_EQ(letters.size(), 8u);
            for (int i = 0; i < 8; i++) {
                SCOPED_TRACE("letter " + std::to_string(i));
                EXPECT_EQ(letters[size_t(i)]->Name, Drawn->Handle(Letter_Order[i]));
                EXPECT_LT(MatrixDistance(letters[size_t(i)]->State->ModelView,
                                         camera * Translate(-5.3 + 1.5 * i, 0, 0)),
                          Tolerance);
                EXPECT_LT(MatrixDistance(letters[size_t(i)]->State->Projection, normal), 1e-6);
                // Only the first cube is added onto the tunnel; each cube ends with blending off.
                EXPECT_EQ(frontBlended[size_t(i)], i == 0);
            }
        } else {
            // Half B: the box of CubeMain then Streaks around the viewer under the 165-degree
            // view, tumbling by b about x and then y; then letter k of the name, 2 ahead.
            EXPECT_TRUE(cones.empty());
            int boxes = 0;
            for (const LoggedCall* c : binds) {
                if (c->Name != Drawn->Handle(Cube_Main) && c->Name != Drawn->Handle(Streaks_Record))
                    continue;
                EXPECT_EQ(c->Name, Drawn->Handle(boxes == 0 ? Cube_Main : Streaks_Record));
                boxes++;
                EXPECT_LT(MatrixDistance(c->State->ModelView, RotX(b) * RotY(b)), Tolerance);
                EXPECT_LT(MatrixDistance(c->State->Projection, wide), 1e-6);
            }
            EXPECT_EQ(boxes, 2);
            ASSERT_EQ(letters.size(), 1u);
            EXPECT_EQ(letters[0]->Name, Drawn->Handle(Letter_Order[half]));
            EXPECT_LT(MatrixDistance(letters[0]->State->ModelView,
                                     Translate(0, 0, -2) * RotX(b) * RotY(b)),
                      Tolerance);
            EXPECT_LT(MatrixDistance(letters[0]->State->Projection, normal), 1e-6);
        }
    }
}

} // namespace
