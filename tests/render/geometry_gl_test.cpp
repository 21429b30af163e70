// The shared shapes on real GL: corners, winding, texture coordinates, what the picture cube
// leaves behind, and the torus's segments.
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "render/geometry.h"
#include "render/helpers.h"
#include "render/texture_bank.h"
#include "tests/render/feedback.h"
#include "tests/render/gl_fixture.h"

namespace {

GLint Integer(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

struct V3 {
    double X, Y, Z;
};
V3 Minus(const FeedbackVertex& a, const FeedbackVertex& b)
{
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
V3 Cross(V3 a, V3 b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

} // namespace

TEST(GlDrawCube, SixOutwardCounterClockwiseFacesWithRepeatingCoordinates)
{
    for (int n : {2, 3}) {
        ResetGlState();
        const float h = n / 2.0f;
        // Feedback hands each quad back as two triangles, in drawing order.
        std::vector<FeedbackPrimitive> triangles = CaptureFeedback([&] { glDrawCube(n); });
        ASSERT_EQ(triangles.size(), 12u) << n;
        std::vector<FeedbackPrimitive> faces(6);
        std::set<std::tuple<int, int, int>> outward;
        for (size_t k = 0; k < triangles.size(); ++k) {
            const FeedbackPrimitive& tri = triangles[k];
            ASSERT_EQ(tri.Vertices.size(), 3u);
            for (const FeedbackVertex& v : tri.Vertices) {
                for (float c : {v.X, v.Y, v.Z}) EXPECT_NEAR(std::fabs(c), h, 1e-4) << n;
                EXPECT_TRUE(v.S == 0.0f || v.S == h) << v.S;
                EXPECT_TRUE(v.T == 0.0f || v.T == h) << v.T;
                faces[k / 2].Vertices.push_back(v);
            }
            // Counter-clockwise from outside: the corners' normal points away from the centre.
            V3 normal = Cross(Minus(tri.Vertices[1], tri.Vertices[0]),
                              Minus(tri.Vertices[2], tri.Vertices[1]));
            V3 centre{0, 0, 0};
            for (const FeedbackVertex& v : tri.Vertices)
                centre = {centre.X + v.X / 3, centre.Y + v.Y / 3, centre.Z + v.Z / 3};
            EXPECT_GT(normal.X * centre.X + normal.Y * centre.Y + normal.Z * centre.Z, 0) << n;
        }
        for (const FeedbackPrimitive& f : faces) {
            std::set<std::pair<float, float>> coords;
            std::set<std::tuple<float, float, float>> corners;
            V3 centre{0, 0, 0};
            for (const FeedbackVertex& v : f.Vertices) {
                coords.insert({v.S, v.T});
                corners.insert({std::round(v.X * 8), std::round(v.Y * 8), std::round(v.Z * 8)});
                centre = {centre.X + v.X / 6, centre.Y + v.Y / 6, centre.Z + v.Z / 6};
            }
            EXPECT_EQ(coords.size(), 4u) << "every corner of the texture square once";
            EXPECT_EQ(corners.size(), 4u);
            outward.insert({int(std::lround(centre.X / h)), int(std::lround(centre.Y / h)),
                            int(std::lround(centre.Z / h))});
        }
        const std::set<std::tuple<int, int, int>> order = {{0, 0, 1},  {0, 0, -1}, {0, 1, 0},
                                                           {0, -1, 0}, {1, 0, 0},  {-1, 0, 0}};
        EXPECT_EQ(outward, order);
        // The faces come in the order +z, -z, +y, -y, +x, -x.
        EXPECT_GT(faces[0].Vertices[0].Z, 0);
        EXPECT_LT(faces[1].Vertices[0].Z, 0);
        EXPECT_GT(faces[2].Vertices[0].Y, 0);
        EXPECT_LT(faces[3].Vertices[0].Y, 0);
        EXPECT_GT(faces[4].Vertices[0].X, 0);
        EXPECT_LT(faces[5].Vertices[0].X, 0);
        glDrawCube(n);
        GLfloat normal[3], tc[4];
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
        EXPECT_EQ(normal[0], -1.0f);
        EXPECT_EQ(normal[1], 0.0f);
        EXPECT_EQ(normal[2], 0.0f);
        EXPECT_EQ(tc[0], 0.0f);
        EXPECT_EQ(tc[1], h);
    }
}

TEST(GlDrawSquare, UprightUnmirroredWithItsNormal)
{
    ResetGlState();
    GLuint t = MakeQuarterTexture({255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255});
    glEnable(GL_TEXTURE_2D);
    glTranslatef(0, 0, -3);
    glDrawSquare();
    Frame f = ReadBackBuffer();
    const int cx = Test_Width / 2, cy = Test_Height / 2, d = 60;
    EXPECT_TRUE(Near(f.At(cx - d, cy - d), {255, 0, 0}));
    EXPECT_TRUE(Near(f.At(cx + d, cy - d), {0, 255, 0}));
    EXPECT_TRUE(Near(f.At(cx - d, cy + d), {0, 0, 255}));
    EXPECT_TRUE(Near(f.At(cx + d, cy + d), {255, 255, 255}));
    GLfloat normal[3], tc[4];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
    EXPECT_EQ(normal[2], -1.0f);
    EXPECT_EQ(tc[0], 0.0f);
    EXPECT_EQ(tc[1], 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), t);
    glDeleteTextures(1, &t);
    ResetGlState();
}

TEST(GlDrawTorus, LinesGiveEightHundredSegmentsOnTwentyFourCircles)
{
    ResetGlState();
    std::vector<FeedbackPrimitive> lines = CaptureFeedback([] {
        glScalef(1.0f / 1.5f, 1.0f / 1.5f, 1.0f / 1.5f); // the torus of radius 6 inside the view
        glDrawTorus(3.0f, 3.0f, 32, 24, GL_LINES);
    });
    ASSERT_EQ(lines.size(), 800u);
    std::set<std::pair<long, long>> circles; // (radius, height) of each segment, in 1/100
    for (const FeedbackPrimitive& l : lines) {
        ASSERT_EQ(l.Token, GLenum(GL_LINE_TOKEN));
        const FeedbackVertex& a = l.Vertices[0];
        const FeedbackVertex& b = l.Vertices[1];
        double ra = std::hypot(a.X, a.Y) * 1.5, rb = std::hypot(b.X, b.Y) * 1.5;
        EXPECT_NEAR(ra, rb, 2e-3);
        EXPECT_NEAR(a.Z, b.Z, 1e-3);
        circles.insert({std::lround(ra * 100), std::lround(a.Z * 1.5 * 100)});
    }
    EXPECT_EQ(circles.size(), 24u);
    EXPECT_TRUE(circles.count({0, 0})) << "the circle at p = pi has radius 0";
    EXPECT_TRUE(circles.count({600, 0})) << "the outer circle, radius R + r";
    // Normals and texture coordinates: those of the last vertex (j = 0, a1 of i = 1).
    GLfloat normal[3], tc[4];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
    const float a1 = 2 * 2 * float(M_PI) / 32;
    EXPECT_NEAR(normal[0], std::cos(a1), 1e-6);
    EXPECT_NEAR(normal[1], std::sin(a1), 1e-6);
    EXPECT_NEAR(normal[2], 0.0f, 1e-6);
    EXPECT_EQ(tc[0], normal[0]);
    EXPECT_EQ(tc[1], normal[1]);
}

TEST(GlDrawTorus, OneRingOneSideIsOneStripOfTwoPairs)
{
    ResetGlState();
    std::vector<FeedbackPrimitive> lines =
        CaptureFeedback([] { glDrawTorus(3.0f, 1.0f, 1, 1, GL_LINES); });
    ASSERT_EQ(lines.size(), 2u);
    for (const FeedbackPrimitive& l : lines) {
        // From 2 pi to 4 pi: both ends at angle 0, on the outer circle of radius 4.
        EXPECT_NEAR(l.Vertices[0].X, 4.0f, 1e-3);
        EXPECT_NEAR(l.Vertices[1].X, 4.0f, 1e-3);
        EXPECT_NEAR(l.Vertices[0].Y, 0.0f, 1e-3);
    }
    std::vector<FeedbackPrimitive> strip =
        CaptureFeedback([] { glDrawTorus(3.0f, 1.0f, 32, 24, GL_TRIANGLE_STRIP); });
    EXPECT_EQ(strip.size(), 32u * 48u); // 32 strips of 50 vertices
}

TEST(GlDrawPictureCube, LeavesItsStateWhateverItFound)
{
    uint32_t savedFront = CubeFront.Handle;
    CubeFront.Handle = MakeTexture(0, 128, 0);
    const GLuint picture = MakeTexture(0, 0, 255);
    for (bool on : {false, true}) {
        ResetGlState();
        auto set = [on](GLenum cap) { on ? glEnable(cap) : glDisable(cap); };
        for (GLenum cap :
             {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_BLEND})
            set(cap);
        glBlendFunc(on ? GL_SRC_ALPHA : GL_ONE, on ? GL_ONE : GL_ZERO);
        glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
        glNormal3f(0, 1, 0);
        glTranslatef(0.5f, 0, -4);
        glRotatef(30, 1, 1, 0);
        GlState before = TakeGlState();
        glDrawPictureCube(picture);
        GlState after = TakeGlState();
        EXPECT_FALSE(after.DepthTest) << on;
        EXPECT_TRUE(after.Texture2D) << on;
        EXPECT_FALSE(after.GenS) << on;
        EXPECT_FALSE(after.GenT) << on;
        EXPECT_FALSE(after.Blend) << on;
        EXPECT_EQ(after.BlendSrc, before.BlendSrc) << on;
        EXPECT_EQ(after.BlendDst, before.BlendDst) << on;
        EXPECT_EQ(after.Bound, CubeFront.Handle) << on;
        const GLfloat colour[4] = {1, 1, 1, 0.6f};
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(after.Colour[i], colour[i]) << on;
        EXPECT_EQ(after.Normal[0], -1.0f);
        EXPECT_EQ(after.Normal[1], 0.0f);
        EXPECT_EQ(after.Normal[2], 0.0f);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(after.ModelView[i], before.ModelView[i]) << on;
    }
    GLuint front = CubeFront.Handle;
    glDeleteTextures(1, &front);
    glDeleteTextures(1, &picture);
    CubeFront.Handle = savedFront;
    ResetGlState();
}

TEST(GlDrawPictureCube, InARunOnlyTheFirstFrontFaceBlends)
{
    uint32_t savedFront = CubeFront.Handle;
    CubeFront.Handle = MakeTexture(0, 128, 0); // the mirror: mid green, whatever the normal
    const GLuint picture = MakeTexture(0, 0, 255);
    ResetGlState();
    glClearColor(0.5f, 0, 0, 1); // red behind both cubes
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glPushMatrix();
    glTranslatef(-0.8f, 0, -3);
    glDrawPictureCube(picture);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.8f, 0, -3);
    glDrawPictureCube(picture);
    glPopMatrix();
    Frame f = ReadBackBuffer();
    SaveFrame(f, "picture-cubes");
    // Screen positions of the two cube centres: x = +-0.8 at depth 3 (the front face at 2.5).
    const double halfHeight = 2.5 * std::tan(22.5 * M_PI / 180);
    const int offset = int(std::lround(0.8 / (halfHeight * 4.0 / 3.0) * Test_Width / 2));
    const uint8_t* first = f.At(Test_Width / 2 - offset, Test_Height / 2);
    const uint8_t* second = f.At(Test_Width / 2 + offset, Test_Height / 2);
    // First: red + 0.6 green (blended face) + 0.6 blue (decal).
    EXPECT_TRUE(Near(first, {128, 77, 153}, 3))
        << int(first[0]) << " " << int(first[1]) << " " << int(first[2]);
    // Second: opaque green face (colour 1,1,1: the alpha only blends) + 0.6 blue (decal).
    EXPECT_TRUE(Near(second, {0, 128, 153}, 3))
        << int(second[0]) << " " << int(second[1]) << " " << int(second[2]);
    GLuint front = CubeFront.Handle;
    glDeleteTextures(1, &front);
    glDeleteTextures(1, &picture);
    CubeFront.Handle = savedFront;
    ResetGlState();
}

TEST(GlDrawCube, EachFaceLaysThePictureAsItsTableSays)
{
    // Per face, in drawing order: the texture coordinate (in units of h) at each corner,
    // the corner given by the signs of its x, y and z. Seen from inside the room the
    // pictures on opposite walls run the same way, which a swapped s or t would break.
    struct Corner {
        int X, Y, Z;
        float S, T;
    };
    const Corner table[6][4] = {
        {{-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}, {1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1}},      // +z
        {{-1, -1, -1, 1, 0}, {-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}, {1, -1, -1, 0, 0}},  // -z
        {{-1, 1, -1, 0, 1}, {-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {1, 1, -1, 1, 1}},      // +y
        {{-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1}, {1, -1, 1, 0, 0}, {-1, -1, 1, 1, 0}},  // -y
        {{1, -1, -1, 1, 0}, {1, 1, -1, 1, 1}, {1, 1, 1, 0, 1}, {1, -1, 1, 0, 0}},      // +x
        {{-1, -1, -1, 0, 0}, {-1, -1, 1, 1, 0}, {-1, 1, 1, 1, 1}, {-1, 1, -1, 0, 1}}}; // -x
    ResetGlState();
    const float h = 1.5f;
    std::vector<FeedbackPrimitive> triangles = CaptureFeedback([] { glDrawCube(3); });
    ASSERT_EQ(triangles.size(), 12u);
    for (size_t k = 0; k < triangles.size(); ++k)
        for (const FeedbackVertex& v : triangles[k].Vertices) {
            int x = v.X > 0 ? 1 : -1, y = v.Y > 0 ? 1 : -1, z = v.Z > 0 ? 1 : -1;
            const Corner* found = nullptr;
            for (const Corner& c : table[k / 2])
                if (c.X == x && c.Y == y && c.Z == z) found = &c;
            ASSERT_NE(found, nullptr)
                << "face " << k / 2 << ": corner " << x << "," << y << "," << z;
            EXPECT_EQ(v.S, found->S * h)
                << "face " << k / 2 << ": corner " << x << "," << y << "," << z;
            EXPECT_EQ(v.T, found->T * h)
                << "face " << k / 2 << ": corner " << x << "," << y << "," << z;
        }
}

TEST(GlDrawTorus, StripsRunDownTheRingAndTheTubeFromTheClosingSide)
{
    ResetGlState();
    // One ring of 32, tube of 24, R = 3, r = 1. The first strip is i = 32 (2 pi to 2 pi + A),
    // its first pair j = 24 (p = 2 pi, on the outer circle), the next pair j = 23 (p just
    // short of 2 pi, below the z = 0 plane).
    std::vector<FeedbackPrimitive> lines =
        CaptureFeedback([] { glDrawTorus(3.0f, 1.0f, 32, 24, GL_LINES); });
    ASSERT_EQ(lines.size(), 800u);
    const FeedbackVertex& start = lines[0].Vertices[0];
    const FeedbackVertex& end = lines[0].Vertices[1];
    EXPECT_NEAR(start.X, 4.0f, 1e-3);
    EXPECT_NEAR(start.Y, 0.0f, 1e-3);
    EXPECT_NEAR(std::atan2(end.Y, end.X), 2 * M_PI / 32, 1e-3) << "a0 then a1 = a0 + A";
    EXPECT_NEAR(lines[0].Vertices[0].Z, 0.0f, 1e-3);
    EXPECT_NEAR(lines[1].Vertices[0].Z, -std::sin(2 * M_PI / 24), 1e-3) << "j counts down";
    // The last strip is i = 1 (A to 2A).
    EXPECT_NEAR(std::atan2(lines.back().Vertices[0].Y, lines.back().Vertices[0].X), 2 * M_PI / 32,
                1e-3);
}

TEST(GlDrawPictureCube, SixFacesAndTheDecalInTheirOrder)
{
    ResetGlState();
    // Each quad comes back from feedback as two triangles; the centre of a quad tells its face.
    std::vector<FeedbackPrimitive> triangles = CaptureFeedback([] { glDrawPictureCube(0); });
    ASSERT_EQ(triangles.size(), 14u);
    const V3 centres[7] = {{0, 0, 0.5},  {0, 0, 0.51}, {0, 0, -0.5}, {0, 0.5, 0},
                           {0, -0.5, 0}, {0.5, 0, 0},  {-0.5, 0, 0}};
    for (int q = 0; q < 7; ++q) {
        V3 c{0, 0, 0};
        for (int k = 0; k < 2; ++k)
            for (const FeedbackVertex& v : triangles[2 * q + k].Vertices) {
                c = {c.X + v.X / 6, c.Y + v.Y / 6, c.Z + v.Z / 6};
                EXPECT_NEAR(std::max({std::fabs(v.X), std::fabs(v.Y)}), 0.5, 1e-3) << "quad " << q;
            }
        EXPECT_NEAR(c.X, centres[q].X, 2e-3) << "quad " << q;
        EXPECT_NEAR(c.Y, centres[q].Y, 2e-3) << "quad " << q;
        EXPECT_NEAR(c.Z, centres[q].Z, 2e-3) << "quad " << q;
    }
    ResetGlState();
}

TEST(GlDrawPictureCube, PictureUprightAndUnmirroredFromPlusZ)
{
    uint32_t savedFront = CubeFront.Handle;
    CubeFront.Handle = MakeTexture(0, 0, 0); // a black mirror: only the decal shows
    const GLuint picture =
        MakeQuarterTexture({255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255});
    ResetGlState();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE); // what every caller sets for its frame
    glTranslatef(0, 0, -2);
    glDrawPictureCube(picture);
    Frame f = ReadBackBuffer();
    SaveFrame(f, "picture-cube-quarters");
    // The decal (at eye depth 1.49) is about 390 pixels high; 0.6 of each quarter's colour.
    const int cx = Test_Width / 2, cy = Test_Height / 2, d = 60;
    EXPECT_TRUE(Near(f.At(cx - d, cy - d), {153, 0, 0}));
    EXPECT_TRUE(Near(f.At(cx + d, cy - d), {0, 153, 0}));
    EXPECT_TRUE(Near(f.At(cx - d, cy + d), {0, 0, 153}));
    EXPECT_TRUE(Near(f.At(cx + d, cy + d), {153, 153, 153}));
    GLuint front = CubeFront.Handle;
    glDeleteTextures(1, &front);
    glDeleteTextures(1, &picture);
    CubeFront.Handle = savedFront;
    ResetGlState();
}
