// programme_test.cpp -- the whole programme as a person sees it: the real start-up, main loop,
// timeline and shutdown under the virtual clock, from the first frame to the end at a steady
// 50 frames per second with all seven scenes drawing.
//
// What it shows: the programme ends with exit code 0 on the first frame past 111000 ms, that
// frame presents nothing, no message box is shown, no OpenGL error is raised in any frame,
// every scene runs its first frame and draws a picture, and each scene hands the next the
// state that scene relies on (blending and its function, depth test, texturing, lighting,
// texture-coordinate generation, the bound texture and the 45-degree projection).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <GL/gl.h>

#include "scene_play.h"
#include "scenes/timeline.h"

namespace {

constexpr uint32_t Step = 20; // 50 frames per second

// A frame well inside each scene, not on a beat: its picture must not be black.
const uint32_t Inside_Scenes[7] = {5000, 20100, 33100, 40500, 70100, 84100, 104100};

// Texture records that a hand-off names (index in the bank).
constexpr int Event_Card = 9, Cube_Front = 1, Glow = 6, Last_Icon = 34;

// What a scene leaves at its window's end, read as the boundary frame begins (no scene draws
// on a boundary). -1: not promised, left out of the check.
struct HandOff {
    uint32_t Time;
    int Blend, BlendSrc, BlendDst, Texture2D, DepthTest, Bound;
};
const HandOff Hand_Offs[] = {
    // the intro cards to the cone tunnel: additive, textured, the event card bound
    {Tunnel_Start, 1, GL_SRC_ALPHA, GL_ONE, 1, 0, Event_Card},
    // the cone tunnel's icons to the letter row
    {Row_Start, 1, GL_SRC_ALPHA, GL_ONE, 1, 0, Last_Icon},
    // the letter row's icons, after its last picture cube turned blending off
    {Tour_Start, 0, GL_SRC_ALPHA, GL_ONE, 1, 0, Last_Icon},
    // the letter tour's icons: depth test and texturing on, the additive function
    {Greetings_Start, -1, GL_SRC_ALPHA, GL_ONE, 1, 1, Last_Icon},
    // the greetings: additive blending on, depth test and texturing off, Glow bound
    {Credits_Start, 1, GL_SRC_ALPHA, GL_ONE, 0, 0, Glow},
    // the credits' fade: blending off with (source alpha, source alpha), CubeFront bound
    {Closing_Start, 0, GL_SRC_ALPHA, GL_SRC_ALPHA, 0, 0, Cube_Front},
};

std::vector<uint32_t> ProgrammeTimes()
{
    std::vector<uint32_t> t;
    AddTimes(t, 0, Programme_Length, Step); // then the harness's 111001 ends the programme
    return t;
}

bool InsideScene(uint32_t t)
{
    for (uint32_t inside : Inside_Scenes)
        if (t == inside) return true;
    return false;
}

size_t IndexOf(const std::vector<uint32_t>& times, uint32_t t)
{
    for (size_t k = 0; k < times.size(); k++)
        if (times[k] == t) return k;
    ADD_FAILURE() << "no frame at " << t;
    return 0;
}

TEST(Programme, PlaysToItsEndWithoutAnErrorAndExitsWithCodeZero)
{
    const std::vector<uint32_t> times = ProgrammeTimes();
    Played play = PlayFrames(times, [](int, uint32_t t) { return InsideScene(t); });
    ASSERT_TRUE(play.Exited);
    EXPECT_EQ(play.ExitCode, 0);
    EXPECT_TRUE(play.MessageBoxes.empty());
    // Every frame up to 111000 is presented (the boundary 111000 as a black frame); the
    // frame past the end (111001) leads into the shutdown and presents nothing: every
    // presentation of the run belongs to a frame of the list.
    size_t presented = 0;
    for (size_t k = 0; k < times.size(); k++) {
        ASSERT_FALSE(play.Shows[k].empty()) << "t = " << times[k];
        EXPECT_TRUE(play.Shows[k].back().Final) << "t = " << times[k];
        presented += play.Shows[k].size();
    }
    EXPECT_EQ(size_t(play.Presentations), presented);
    EXPECT_EQ(play.Probes.back().Time, Programme_Length + 1);
    EXPECT_TRUE(play.Shows.back().back().AllBlack); // 111000: no scene draws
    // No OpenGL error in any frame: each probe reads the error flag the frame before left.
    for (size_t k = 0; k < play.Probes.size(); k++)
        EXPECT_EQ(play.Probes[k].Error, unsigned(GL_NO_ERROR))
            << "after the frame at " << (k ? times[k - 1] : 0);
    // Each scene ran its first frame and drew something.
    const Probe& end = play.Probes.back();
    EXPECT_EQ(end.Part_1 | end.Part_2 | end.Part_3 | end.Part_4 | end.Part_5 | end.Part_6 |
                  end.Part_7,
              0);
    for (uint32_t t : Inside_Scenes) {
        const Shown& s = play.Shows[IndexOf(times, t)].back();
        SavePicture(s.Picture, "programme-" + std::to_string(t));
        EXPECT_GT(s.Mean, 2.0) << "t = " << t;
    }
}

TEST(Programme, EachSceneHandsTheNextTheStateItReliesOn)
{
    const std::vector<uint32_t> times = ProgrammeTimes();
    Played play = PlayFrames(times);
    ASSERT_TRUE(play.Exited);
    Mat4 projection = Perspective(45, double(Play_Width) / Play_Height, 0.1, 100);
    for (const HandOff& h : Hand_Offs) {
        const Probe& left = play.Probes[IndexOf(times, h.Time)];
        SCOPED_TRACE("at " + std::to_string(h.Time));
        if (h.Blend >= 0) {
            EXPECT_EQ(left.Blend, h.Blend != 0);
        }
        EXPECT_EQ(left.BlendSrc, h.BlendSrc);
        EXPECT_EQ(left.BlendDst, h.BlendDst);
        EXPECT_EQ(left.Texture2D, h.Texture2D != 0);
        EXPECT_EQ(left.DepthTest, h.DepthTest != 0);
        EXPECT_EQ(left.Bound, play.Handles[size_t(h.Bound)]);
        // Every scene relies on these: no lighting, no generated texture coordinates, the
        // model-view selected under the 45-degree projection over the whole window.
        EXPECT_FALSE(left.Lighting);
        EXPECT_FALSE(left.GenS || left.GenT);
        EXPECT_EQ(left.MatrixMode, GL_MODELVIEW);
        EXPECT_LT(MatrixDistance(left.Projection, projection), 1e-6);
        EXPECT_EQ(left.Viewport[2], Play_Width);
        EXPECT_EQ(left.Viewport[3], Play_Height);
    }
}

} // namespace
