// cone_tunnel_test.cpp -- the cone tunnel played by the real programme from its own start:
// the white first frame, a flash on every beat frame (at 50 fps and frame by frame through a
// beat window) and on no other, the camera drifting and put back on the beat, 26000 as a
// normal beat frame, the icon flicker's bindings, nothing moving during it, and the state
// left for the letter row.
#include <gtest/gtest.h>

#include <cmath>

#include <GL/gl.h>

#include "scene_play.h"

namespace {

constexpr int Icon_Record = 27; // IconSet[0] in the bank

// An icon frame's time and the icon that shows: the icon bound by this frame, or, on an icon
// boundary, the one still bound from the frame before (Carried).
struct IconCase {
    uint32_t Time;
    int Icon;
    bool Carried;
};
const IconCase Icon_Cases[] = {
    {26001, 0, false}, {26010, 0, false}, {26020, 0, false}, {26036, 0, false}, {26037, 0, true},
    {26038, 1, false}, {26073, 1, false}, {26074, 1, true},  {26075, 2, false}, {26111, 2, true},
    {26112, 3, false}, {26148, 3, true},  {26149, 4, false}, {26185, 4, true},  {26186, 5, false},
    {26222, 5, true},  {26223, 6, false}, {26259, 6, true},  {26260, 7, false}, {26295, 7, false},
    {26296, 7, true},  {26299, 7, true},  {26037, 7, true}, // back on a boundary after icon 7: the binding still comes from before
};

bool Beat(uint32_t t) { return t % 400 <= 20; }
bool IconTime(uint32_t t) { return t > 26000 && t < 26300; }

struct TunnelRun {
    std::vector<uint32_t> Times;
    Played Play;
};
TunnelRun* Tunnel = nullptr;

class ConeTunnel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Tunnel = new TunnelRun;
        std::vector<uint32_t>& t = Tunnel->Times;
        t.push_back(13301);            // the scene's first frame
        AddTimes(t, 13320, 13580, 20); // 50 fps up to the first beat
        AddTimes(t, 13590, 13630, 1);  // 1000 fps through the first beat window
        AddTimes(t, 13640, 14040, 20); // 50 fps over the next beat
        AddTimes(t, 25960, 26000, 20); // the last normal frames; 26000 is a beat
        for (const IconCase& c : Icon_Cases) t.push_back(c.Time);
        t.push_back(26300); // nothing draws: its probe is what the scene left
        Tunnel->Play = PlayFrames(t, [](int, uint32_t time) {
            return time == 13301 || time == 13600 || time == 14000 || IconTime(time);
        });
        for (size_t k = 0; k < t.size(); k++)
            for (size_t p = 0; p < Tunnel->Play.Shows[k].size(); p++)
                SavePicture(Tunnel->Play.Shows[k][p].Picture, "tunnel-" + std::to_string(k) + "-" +
                                                                  std::to_string(t[k]) + "-" +
                                                                  std::to_string(p));
    }
    static void TearDownTestSuite()
    {
        delete Tunnel;
        Tunnel = nullptr;
    }
    const std::vector<uint32_t>& Times() const { return Tunnel->Times; }
    const Probe& Before(size_t k) const { return Tunnel->Play.Probes[k]; }
    const Probe& After(size_t k) const { return Tunnel->Play.Probes[k + 1]; }
    const std::vector<Shown>& Shows(size_t k) const { return Tunnel->Play.Shows[k]; }
    unsigned Handle(int record) const { return Tunnel->Play.Handles[size_t(record)]; }
};

TEST_F(ConeTunnel, FirstFrameIsWhiteThenLooksFromTheStartPosition)
{
    ASSERT_TRUE(Tunnel->Play.Exited);
    ASSERT_EQ(Tunnel->Play.Probes.size(), Times().size() + 1);
    EXPECT_EQ(Before(0).Angle_2, 0.0f); // enters at its program-start value
    ASSERT_EQ(Shows(0).size(), 2u);
    EXPECT_TRUE(Shows(0)[0].AllWhite);
    EXPECT_FALSE(Shows(0)[0].Final);
    EXPECT_TRUE(Shows(0)[1].Final);
    EXPECT_GT(Shows(0)[1].Mean, 10.0);
    EXPECT_FALSE(Shows(0)[1].AllWhite);
    // The frame ends with the camera in force: its matrix is the first frame's look-at.
    EXPECT_LT(MatrixDistance(After(0).ModelView, LookAt({0, 0, 24}, {0, 1, 1}, {0, 1, 0})), 1e-5);
    // After one update the centre of view starts to circle.
    EXPECT_EQ(After(0).Part_2, 0);
    EXPECT_EQ(After(0).Angle_1, 2.0f);
    EXPECT_EQ(After(0).Angle_2, 3.5f);
    EXPECT_NEAR(After(0).View.vX, 0.1999, 1e-4);
    EXPECT_NEAR(After(0).View.vY, 4.9960, 1e-4);
    EXPECT_EQ(After(0).View.vZ, 1.0);
    EXPECT_NEAR(After(0).Position.vZ, 24.2, 1e-12);
}

TEST_F(ConeTunnel, FlashesOnEveryBeatFrameAndNoOther)
{
    int beats = 0;
    for (size_t k = 0; k < Times().size(); k++) {
        uint32_t t = Times()[k];
        if (t >= 26300) continue;
        bool flash = (k == 0) || (Beat(t) && !IconTime(t));
        ASSERT_EQ(Shows(k).size(), flash ? 2u : 1u) << "t = " << t;
        if (flash) {
            EXPECT_TRUE(Shows(k)[0].AllWhite) << "t = " << t;
            beats += k != 0;
        }
        EXPECT_TRUE(Shows(k).back().Final);
    }
    // 21 frames of the 1 ms run (13600..13620), 13640 is none; 14000, 14020; 26000.
    EXPECT_EQ(beats, 21 + 2 + 1);
}

TEST_F(ConeTunnel, CameraDriftsBackAndIsPutBackOnTheBeat)
{
    for (size_t k = 0; k < Times().size(); k++) {
        uint32_t t = Times()[k];
        if (t > 26000) continue;
        SCOPED_TRACE("t = " + std::to_string(t));
        // The eye this frame looks from: the first frame's start values, and z = 24 on a beat.
        Vector3 eye = k == 0 ? Vector3{0, 0, 24} : Before(k).Position;
        Vector3 centre = k == 0 ? Vector3{0, 1, 1} : Before(k).View;
        if (Beat(t)) eye.vZ = 24;
        // The beat frame itself is drawn through the camera, from z = 24.
        EXPECT_LT(MatrixDistance(After(k).ModelView, LookAt(eye, centre, {0, 1, 0})), 1e-4);
        EXPECT_NEAR(After(k).Position.vZ, eye.vZ + 0.2, 1e-9);
        EXPECT_EQ(After(k).Position.vX, 0.0);
        EXPECT_EQ(After(k).Position.vY, 0.0);
        EXPECT_EQ(After(k).Up.vY, 1.0);
    }
    // Until the first beat the eye only drifts: 15 frames from 13301 to 13580.
    size_t k = 0;
    while (Times()[k] != 13580) k++;
    EXPECT_NEAR(After(k).Position.vZ, 24.0 + 0.2 * 15, 1e-9);
    // The first beat frame goes back to 24, the next drifts on.
    while (Times()[k] != 13600) k++;
    EXPECT_NEAR(After(k).Position.vZ, 24.2, 1e-9);
}

TEST_F(ConeTunnel, AnglesStepOncePerNormalFrame)
{
    for (size_t k = 0; k < Times().size(); k++) {
        uint32_t t = Times()[k];
        if (t > 26000) continue;
        SCOPED_TRACE("t = " + std::to_string(t));
        float a1 = k == 0 ? 0.0f : Before(k).Angle_1;
        float a2 = Before(k).Angle_2;
        EXPECT_EQ(After(k).Angle_1, float(a1 + 2.0));
        EXPECT_EQ(After(k).Angle_2, float(a2 + 3.5));
        EXPECT_NEAR(After(k).View.vX, 5 * std::sin(After(k).Angle_1 / 50.0), 1e-12);
        EXPECT_NEAR(After(k).View.vY, 5 * std::cos(After(k).Angle_1 / 50.0), 1e-12);
        EXPECT_EQ(After(k).View.vZ, 1.0);
    }
}

TEST_F(ConeTunnel, At26000ANormalBeatFrame)
{
    size_t k = 0;
    while (Times()[k] != 26000) k++;
    EXPECT_EQ(Shows(k).size(), 2u); // the beat's flash, then the picture
    EXPECT_EQ(After(k).Angle_1, Before(k).Angle_1 + 2.0f);
    EXPECT_NEAR(After(k).Position.vZ, 24.2, 1e-9);
    EXPECT_EQ(After(k).Bound, Handle(1)); // the picture cube's CubeFront, no icon
}

TEST_F(ConeTunnel, IconFlickerFollowsTheBindingTable)
{
    size_t first = 0;
    while (Times()[first] != 26001) first++;
    for (size_t i = 0; i < std::size(Icon_Cases); i++) {
        const IconCase& c = Icon_Cases[i];
        size_t k = first + i;
        ASSERT_EQ(Times()[k], c.Time);
        SCOPED_TRACE("t = " + std::to_string(c.Time));
        EXPECT_EQ(After(k).Bound, Handle(Icon_Record + c.Icon));
        if (c.Carried) {
            EXPECT_EQ(After(k).Bound, Before(k).Bound);
        }
        ASSERT_EQ(Shows(k).size(), 1u);
        const HarnessFrame& picture = Shows(k)[0].Picture;
        // The same icon shows the same picture; a carried binding repeats the frame before.
        if (i > 0) {
            int d = MaxDifference(picture, Shows(k - 1)[0].Picture);
            if (Icon_Cases[i - 1].Icon == c.Icon)
                EXPECT_EQ(d, 0);
            else
                EXPECT_GT(d, 200);
        }
        EXPECT_LT(MatrixDistance(After(k).ModelView, Translate(0, 0, -2.2)), 1e-6);
    }
}

TEST_F(ConeTunnel, NothingMovesDuringTheFlicker)
{
    size_t k = 0;
    while (Times()[k] != 26000) k++;
    const Probe& last = After(k); // what the last normal frame left
    for (k++; Times()[k] != 26300; k++) {
        SCOPED_TRACE("t = " + std::to_string(Times()[k]));
        EXPECT_EQ(After(k).Angle_1, last.Angle_1);
        EXPECT_EQ(After(k).Angle_2, last.Angle_2);
        EXPECT_EQ(After(k).Position.vZ, last.Position.vZ);
        EXPECT_EQ(After(k).View.vX, last.View.vX);
        EXPECT_EQ(After(k).View.vY, last.View.vY);
        EXPECT_EQ(Shows(k).size(), 1u); // 26001..26020 lie in a beat window: still no flash
    }
}

TEST_F(ConeTunnel, LeavesTheIconStateForTheLetterRow)
{
    const Probe& left = Tunnel->Play.Probes[Times().size() - 1]; // at 26300: nothing drew
    EXPECT_EQ(left.Time, 26300u);
    EXPECT_TRUE(left.Blend);
    EXPECT_EQ(left.BlendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(left.BlendDst, GL_ONE);
    EXPECT_TRUE(left.Texture2D);
    EXPECT_FALSE(left.DepthTest);
    EXPECT_FALSE(left.GenS || left.GenT);
    EXPECT_EQ(left.Bound, Handle(Icon_Record + 7));
    for (int i = 0; i < 4; i++) EXPECT_EQ(left.Colour[i], 1.0f);
    EXPECT_LT(MatrixDistance(left.ModelView, Translate(0, 0, -2.2)), 1e-6);
    EXPECT_EQ(left.MatrixMode, GL_MODELVIEW);
    EXPECT_EQ(left.Part_2, 0);
    EXPECT_EQ(left.Part_3, 1);
}

} // namespace
