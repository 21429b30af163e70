// The outline font built at start-up: glyph geometry, advances, the empty code 255.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "render/helpers.h"
#include "tests/render/feedback.h"
#include "tests/render/gl_fixture.h"

namespace {

// How far the lists of the text move the model-view origin along x.
float AdvanceOf(const std::string& text)
{
    glPushMatrix();
    glLoadIdentity();
    glDrawText(text.data(), int32_t(text.size()));
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    EXPECT_EQ(m[13], 0.0f);
    EXPECT_EQ(m[0], 1.0f);
    return m[12];
}

double SignedArea(const FeedbackPrimitive& p)
{
    double a = 0;
    for (size_t i = 0; i < p.Vertices.size(); ++i) {
        const FeedbackVertex& u = p.Vertices[i];
        const FeedbackVertex& v = p.Vertices[(i + 1) % p.Vertices.size()];
        a += double(u.X) * v.Y - double(v.X) * u.Y;
    }
    return a / 2;
}

bool Inside(const FeedbackPrimitive& tri, double x, double y)
{
    double sign = 0;
    for (size_t i = 0; i < 3; ++i) {
        const FeedbackVertex& u = tri.Vertices[i];
        const FeedbackVertex& v = tri.Vertices[(i + 1) % 3];
        double c = (v.X - u.X) * (y - u.Y) - (v.Y - u.Y) * (x - u.X);
        if (c * sign < 0) return false;
        if (c != 0) sign = c;
    }
    return true;
}

struct Faces {
    std::vector<FeedbackPrimitive> Front, Back, Walls;
};

// A glyph drawn 4x larger (so feedback's window rounding is small against it), sorted by
// the depth of its polygons; coordinates back in em units.
Faces GlyphFaces(unsigned char code)
{
    constexpr float Scale = 4.0f;
    char c = char(code);
    std::vector<FeedbackPrimitive> all = CaptureFeedback([&] {
        glScalef(Scale, Scale, Scale);
        glDrawText(&c, 1);
    });
    Faces f;
    for (FeedbackPrimitive& p : all) {
        EXPECT_EQ(p.Token, GLenum(GL_POLYGON_TOKEN));
        bool front = true, back = true;
        for (FeedbackVertex& v : p.Vertices) {
            v.X /= Scale;
            v.Y /= Scale;
            v.Z /= Scale;
            front = front && std::fabs(v.Z) < 1e-4;
            back = back && std::fabs(v.Z + 0.01f) < 1e-4;
            EXPECT_TRUE(std::fabs(v.Z) < 1e-4 || std::fabs(v.Z + 0.01f) < 1e-4) << v.Z;
        }
        (front ? f.Front : back ? f.Back : f.Walls).push_back(std::move(p));
    }
    return f;
}

bool Covered(const std::vector<FeedbackPrimitive>& triangles, double x, double y)
{
    for (const FeedbackPrimitive& t : triangles)
        if (t.Vertices.size() == 3 && Inside(t, x, y)) return true;
    return false;
}

} // namespace

TEST(OutlineFont, Code255DrawsNothingAndDoesNotAdvance)
{
    ResetGlState();
    const char text[] = "\xff";
    EXPECT_TRUE(CaptureFeedback([&] { glDrawText(text, 1); }).empty());
    EXPECT_EQ(AdvanceOf(text), 0.0f);
    EXPECT_EQ(AdvanceOf("7\xff"
                        "7"),
              AdvanceOf("77"));
}

TEST(OutlineFont, OneEmIsOneUnitAndAStringAdvancesByItsGlyphs)
{
    ResetGlState();
    // Bold Arial's (and Liberation Sans Bold's) digits are 1139/2048 em wide.
    for (char digit : std::string("0123456789"))
        EXPECT_NEAR(AdvanceOf(std::string(1, digit)), 1139.0 / 2048, 1e-6);
    for (const std::string& text : {std::string("2640"), std::string("THUM"),
                                    std::string("Tasolaks"), std::string("a\0b", 3)}) {
        float sum = 0;
        for (char c : text) sum += AdvanceOf(std::string(1, c));
        EXPECT_NEAR(AdvanceOf(text), sum, 1e-5) << text;
        EXPECT_GT(sum, 0.2f * text.size()) << text;
    }
    // The list base is put back after the text.
    glListBase(7);
    AdvanceOf("1");
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(base, 7);
    glListBase(0);
}

TEST(OutlineFont, GlyphsAreExtrudedSolidsOnZeroToMinusExtrusion)
{
    ResetGlState();
    for (unsigned char code : {'T', 'O', '8', 'A', '%'}) {
        Faces f = GlyphFaces(code);
        ASSERT_FALSE(f.Front.empty()) << code;
        double front = 0, back = 0;
        for (const FeedbackPrimitive& p : f.Front) {
            double a = SignedArea(p);
            EXPECT_GE(a, -1e-9) << code << ": front triangle facing away";
            front += a;
        }
        for (const FeedbackPrimitive& p : f.Back) {
            double a = SignedArea(p);
            EXPECT_LE(a, 1e-9) << code << ": back triangle facing the viewer";
            back -= a;
        }
        EXPECT_NEAR(front, back, 1e-3 * front) << code;
        EXPECT_GT(front, 0.05) << code;
        EXPECT_GT(f.Walls.size(), 8u) << code;
        for (const FeedbackPrimitive& p : f.Front)
            for (const FeedbackVertex& v : p.Vertices) {
                EXPECT_GE(v.X, -0.01f) << code;
                EXPECT_LE(v.X, 1.0f) << code;
                EXPECT_GE(v.Y, -0.25f) << code;
                EXPECT_LE(v.Y, 1.0f) << code;
            }
    }
}

TEST(OutlineFont, CountersStayOpen)
{
    ResetGlState();
    // Non-zero winding: the hole of 'O' and of '0' is empty, their rings are filled.
    for (unsigned char code : {'O', '0'}) {
        Faces f = GlyphFaces(code);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const FeedbackPrimitive& p : f.Front)
            for (const FeedbackVertex& v : p.Vertices) {
                minX = std::min<double>(minX, v.X);
                maxX = std::max<double>(maxX, v.X);
                minY = std::min<double>(minY, v.Y);
                maxY = std::max<double>(maxY, v.Y);
            }
        double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        EXPECT_FALSE(Covered(f.Front, cx, cy)) << code;
        EXPECT_TRUE(Covered(f.Front, minX + 0.03, cy)) << code;
        EXPECT_TRUE(Covered(f.Front, cx, maxY - 0.03)) << code;
        EXPECT_GT(maxY - minY, 0.6) << code; // cap height of bold Arial is 0.716 em
        EXPECT_LT(maxY - minY, 0.8) << code;
    }
}

TEST(OutlineFont, NormalsFaceOutOfTheSolid)
{
    ResetGlState();
    // Lit by one directional light, diffuse only: a face turned to the light comes out
    // bright, a face turned away black. 'I' is a plain bar: walls left and right, top and
    // bottom, the front and the back.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE); // GlyphFaces scales the glyph up
    const GLfloat none[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    struct Case {
        GLfloat Direction[4];
        const char* Face;
    };
    const Case cases[] = {{{1, 0, 0, 0}, "right"},
                          {{-1, 0, 0, 0}, "left"},
                          {{0, 1, 0, 0}, "top"},
                          {{0, 0, 1, 0}, "front"},
                          {{0, 0, -1, 0}, "back"}};
    for (const Case& c : cases) {
        glLightfv(GL_LIGHT0, GL_POSITION, c.Direction); // under the identity model-view
        Faces f = GlyphFaces('I');
        std::vector<FeedbackPrimitive> all = f.Front;
        all.insert(all.end(), f.Back.begin(), f.Back.end());
        all.insert(all.end(), f.Walls.begin(), f.Walls.end());
        float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const FeedbackPrimitive& p : all)
            for (const FeedbackVertex& v : p.Vertices) {
                minX = std::min(minX, v.X);
                maxX = std::max(maxX, v.X);
                maxY = std::max(maxY, v.Y);
            }
        int lit = 0, dark = 0;
        for (const FeedbackPrimitive& p : all) {
            bool onFace = true;
            for (const FeedbackVertex& v : p.Vertices) {
                if (c.Face == std::string("right")) onFace = onFace && std::fabs(v.X - maxX) < 1e-3;
                if (c.Face == std::string("left")) onFace = onFace && std::fabs(v.X - minX) < 1e-3;
                if (c.Face == std::string("top")) onFace = onFace && std::fabs(v.Y - maxY) < 1e-3;
                if (c.Face == std::string("front")) onFace = onFace && std::fabs(v.Z) < 1e-4;
                if (c.Face == std::string("back")) onFace = onFace && std::fabs(v.Z + 0.01f) < 1e-4;
            }
            for (const FeedbackVertex& v : p.Vertices) {
                if (onFace)
                    EXPECT_GT(v.R, 0.7f) << c.Face;
                else
                    EXPECT_LT(v.R, 0.01f) << c.Face << ": a face turned away is lit";
                (onFace ? lit : dark)++;
            }
        }
        EXPECT_GT(lit, 0) << c.Face;
        EXPECT_GT(dark, 0) << c.Face;
    }
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    ResetGlState();
}

TEST(OutlineFont, BoldFaceInWindows1252)
{
    ResetGlState();
    // The stem of 'I' is 295/2048 em wide in bold Arial (Liberation Sans Bold), 187/2048 in
    // the regular weight.
    Faces bar = GlyphFaces('I');
    float minX = 1e9f, maxX = -1e9f;
    for (const FeedbackPrimitive& p : bar.Front)
        for (const FeedbackVertex& v : p.Vertices)
            minX = std::min(minX, v.X), maxX = std::max(maxX, v.X);
    EXPECT_NEAR(maxX - minX, 295.0 / 2048, 4e-3);
    // Codes 0x80..0x9F are the code page's: 0x80 is the euro sign (a digit's width), 0x97
    // the em dash (one em); 0x81 has no character there and gets the missing-glyph box.
    EXPECT_NEAR(AdvanceOf("\x80"), 1139.0 / 2048, 1e-6);
    EXPECT_NEAR(AdvanceOf("\x97"), 1.0, 1e-6);
    EXPECT_FALSE(GlyphFaces(0x80).Front.empty());
    EXPECT_NE(AdvanceOf("\x80"), AdvanceOf("\x81"));
}
