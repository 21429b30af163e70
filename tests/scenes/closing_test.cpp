// closing_test.cpp -- the closing played by the real programme: the title frame with "THUM"
// in black 3D letters on white on the scene's first frame only; the artwork's strength
// following the fade table at 50 fps (0.01 on the first frame, held from 102000 to 107000
// inclusive, falling after 107000) in the picture and in the colour it is drawn with; no
// artwork at all when the first frame comes at or after 102000; and the programme's end on
// the first frame past 111000 with exit code 0.
//
// Lead-in: the main play starts with one credits frame at 99990 (its first, so it also
// flashes) and the boundary frame 100000, so the closing inherits what the credits leave:
// blending, texturing, lighting and depth test off, CubeFront bound, the 45-degree projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <GL/gl.h>

#include "gl_call_log.h"
#include "scene_play.h"

namespace {

constexpr int Creation_Record = 14;
constexpr uint32_t First = 100001, Full = 102000;

bool Inside(uint32_t t, uint32_t lo, uint32_t hi) { return lo < t && t < hi; }

LoggedPlay* Fading = nullptr;

bool KeepPicture(uint32_t t)
{
    return t == First || t == 101000 || t == Full || t == 104000 || t == 107000 || t == 108000 ||
           t == 109000 || t == 110980;
}

class Closing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<uint32_t> t = {99990, 100000, First};
        AddTimes(t, 100020, 101980, 20); // 50 fps through the fade-in
        t.insert(t.end(), {Full, 104000, 107000, 107001});
        AddTimes(t, 107020, 110980, 20); // 50 fps through the fade-out
        t.push_back(111000);
        Fading = new LoggedPlay(
            PlayLogged(t, Draw_Calls, [](int, uint32_t time) { return KeepPicture(time); }));
        Fading->SavePictures("closing");
    }
    static void TearDownTestSuite()
    {
        delete Fading;
        Fading = nullptr;
    }
};

TEST_F(Closing, TitleFrameShowsThumInBlackOnWhiteOnlyOnTheFirstFrame)
{
    ASSERT_TRUE(Fading->Play.Exited);
    size_t k = Fading->Index(First);
    const std::vector<Shown>& shows = Fading->Play.Shows[k];
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_FALSE(shows[0].Final);
    EXPECT_TRUE(shows[1].Final);
    // The title: the four characters, black, unblended, at the running-time text's place.
    std::vector<const LoggedCall*> draws = Fading->CallsOf(k, Draw_Calls);
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_EQ(draws[0]->Kind, GlCall::Lists);
    EXPECT_EQ(draws[0]->Text, "THUM");
    EXPECT_EQ(draws[0]->State->Colour[0] + draws[0]->State->Colour[1] + draws[0]->State->Colour[2],
              0.0f);
    EXPECT_FALSE(draws[0]->State->Blend);
    EXPECT_LT(MatrixDistance(draws[0]->State->ModelView, Translate(-1, -0.3, -1.9)), 1e-6);
    // The picture: white above and below the letters, which are black (and only black and
    // white, with a thin grey edge at most) across the middle.
    const HarnessFrame& title = shows[0].Picture;
    const int w = Play_Width, h = Play_Height;
    EXPECT_TRUE(AllOf(title, 0, 0, w, h / 5, 0xFFFFFF));
    EXPECT_TRUE(AllOf(title, 0, h * 3 / 4, w, h, 0xFFFFFF));
    int black = 0, grey = 0;
    for (int y = h / 5; y < h * 3 / 4; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c = title.At(x, y);
            black += c == 0;
            grey += c != 0 && c != 0xFFFFFF;
        }
    EXPECT_GT(black, w * h / 10);
    EXPECT_LT(grey, black / 5);
    // Then the artwork at 0.01 in the same frame, and no further title anywhere.
    EXPECT_FALSE(shows[1].AllWhite);
    EXPECT_LT(shows[1].Mean, 2.0);
    for (size_t j = 0; j < Fading->Times.size(); j++) {
        if (j == k || Fading->Times[j] <= 100000) continue;
        EXPECT_EQ(Fading->Play.Shows[j].size(), 1u) << "t = " << Fading->Times[j];
        for (const LoggedCall* d : Fading->CallsOf(j, Draw_Calls))
            EXPECT_NE(d->Kind, GlCall::Lists);
    }
}

TEST_F(Closing, ArtworkStrengthFollowsTheFadeTable)
{
    const HarnessFrame& full = Fading->Ending(Fading->Index(Full)).Picture;
    float strength = 0;
    for (size_t k = Fading->Index(First); k + 1 < Fading->Times.size(); k++) {
        uint32_t t = Fading->Times[k];
        SCOPED_TRACE("t = " + std::to_string(t));
        if (Inside(t, 100000, 102000)) strength += 0.01f;
        if (t > 107000) strength -= 0.01f;
        float value = Fading->After(k).Scene_Color;
        EXPECT_NEAR(value, strength, 1e-5);
        if (t >= 102000 && t <= 107000) {
            EXPECT_EQ(value, Fading->Before(k).Scene_Color);
        }
        // Drawn once, after the step: Creation at that strength on the quad at depth 2.4.
        std::vector<const LoggedCall*> draws = Fading->CallsOf(k, Draw_Calls);
        ASSERT_FALSE(draws.empty());
        const LoggedCall& quad = *draws.back();
        EXPECT_EQ(quad.State->Bound, Fading->Handle(Creation_Record));
        EXPECT_TRUE(quad.State->Texture2D && quad.State->Blend);
        EXPECT_EQ(quad.State->BlendDst, GL_ONE);
        EXPECT_TRUE(SameAlpha(quad.State->Colour[3], value));
        EXPECT_LT(MatrixDistance(quad.State->ModelView, Translate(0, 0, -2.4)), 1e-6);
        // The picture: every pixel the full artwork's times the clamped strength.
        const HarnessFrame& shown = Fading->Ending(k).Picture;
        if (shown.Pixels.empty()) continue;
        double factor = std::clamp(double(value), 0.0, 1.0);
        int worst = 0;
        for (size_t i = 0; i < full.Pixels.size(); i++)
            worst = std::max(worst,
                             int(std::lround(std::abs(shown.Pixels[i] - factor * full.Pixels[i]))));
        EXPECT_LE(worst, 1);
    }
    // The table's landmarks at 50 fps: 0.01 on the first frame; 1 after the fade-in's 100
    // frames, held to 107000; back to 0 after 100 more (107001 and 107020..108980) and
    // down to -1 at the end.
    EXPECT_NEAR(Fading->After(Fading->Index(First)).Scene_Color, 0.01, 1e-6);
    EXPECT_NEAR(Fading->After(Fading->Index(107000)).Scene_Color, 1.0, 1e-5);
    EXPECT_NEAR(Fading->After(Fading->Index(108980)).Scene_Color, 0.0, 1e-5);
    EXPECT_NEAR(Fading->After(Fading->Index(110980)).Scene_Color, -1.0, 1e-5);
    EXPECT_TRUE(Fading->Ending(Fading->Index(110980)).AllBlack);
    EXPECT_GT(MeanOver(full, 0, 0, Play_Width, Play_Height), 20.0);
    // No GL error in any frame, the credits' frame and the scene change included.
    for (size_t k = 0; k < Fading->Play.Probes.size(); k++)
        EXPECT_EQ(Fading->Play.Probes[k].Error, unsigned(GL_NO_ERROR)) << "probe " << k;
}

// A first frame at or after 102000 gets no fade-in: the title frame, then black to the end.
TEST(ClosingLate, FirstFrameAtOrAfter102000NeverShowsTheArtwork)
{
    for (uint32_t first : {102000u, 104500u}) {
        SCOPED_TRACE("first frame at " + std::to_string(first));
        std::vector<uint32_t> times = {first, first + 20, 106000, 107000, 107020, 110000};
        Played play = PlayFrames(times);
        ASSERT_TRUE(play.Exited);
        ASSERT_EQ(play.Shows[0].size(), 2u);
        EXPECT_FALSE(play.Shows[0][0].AllWhite); // the title frame, white with black letters
        for (size_t k = 0; k < times.size(); k++) {
            EXPECT_TRUE(play.Shows[k].back().AllBlack) << "t = " << times[k];
            EXPECT_LE(play.Probes[k + 1].Scene_Color, 0.0f) << "t = " << times[k];
        }
        EXPECT_NEAR(play.Probes.back().Scene_Color, -0.02, 1e-6);
    }
}

// The first frame past 111000 is neither drawn nor presented: the programme shuts down
// through its own exit, with code 0 and no message box.
TEST(ClosingEnd, ProgrammeEndsOnTheFirstFramePast111000WithExitCode0)
{
    HarnessOptions o;
    o.Width = Play_Width;
    o.Height = Play_Height;
    o.Times = {100001, 105000, 110999, 111000}; // then the harness's 111001
    o.Keep = [](int, uint32_t) { return true; };
    std::vector<int> presented(o.Times.size() + 1, 0);
    o.OnFrame = [&](const HarnessFrame& f) {
        if (f.Frame >= 0 && size_t(f.Frame) < presented.size()) presented[size_t(f.Frame)]++;
    };
    HarnessResult r = RunDemo(o);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.MessageBoxes.empty());
    EXPECT_EQ(r.FramesStarted, 5);
    EXPECT_EQ(r.LastTime, 111001u);
    // The title flash and the frame at 100001, one each after; 111000 draws no scene but is
    // still presented; 111001 is not.
    EXPECT_EQ(presented, (std::vector<int>{2, 1, 1, 1, 0}));
    EXPECT_EQ(r.Presentations, 5);
}

} // namespace
