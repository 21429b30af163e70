// intro_cards_test.cpp -- the intro cards played by the real programme: the warning card
// alone with white side panels before the cross-fade, steps only inside 6650 < t < 7650, the
// end picture for 0, 1, 25, 50 and 100 frames in the window, and the state left for the cone
// tunnel.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <GL/gl.h>

#include "scene_play.h"

namespace {

// How many frames fall strictly inside the cross-fade window, and what the alphas end at.
struct FadeCase {
    int Inside;
    float Warning, Event;
};
const FadeCase Fade_Cases[] = {
    {0, 1.0f, 0.0f},   // only the boundary frames 6650 and 7650: no step
    {1, 0.98f, 0.02f}, // one frame, at 6651
    {25, 0.5f, 0.5f},  // 25 fps: half way, both cards at half strength
    {50, 0.0f, 1.0f},  // 50 fps: the event card alone
    {100, -1.0f, 2.0f} // 100 fps: past the ends, clamped by GL when drawn
};

constexpr uint32_t Early = 100, Before_Window = 6650, After_Window = 7650, Last = 13299;

struct FadeRun {
    std::vector<uint32_t> Times;
    Played Play;
    // Kept pictures by time (the last frame at that time).
    std::map<uint32_t, HarnessFrame> Pictures;
};

std::map<int, FadeRun>* Runs = nullptr;

// 100, 6650 twice, `inside` frames spread over 6651..7649, 7650 twice, 13299, then 13300,
// where no scene draws: its probe is the state the scene leaves for the next.
std::vector<uint32_t> FadeTimes(int inside)
{
    std::vector<uint32_t> t = {Early, Before_Window, Before_Window};
    for (int i = 0; i < inside; i++)
        t.push_back(6651 + uint32_t(inside > 1 ? i * 998 / (inside - 1) : 0));
    t.insert(t.end(), {After_Window, After_Window, Last, 13300});
    return t;
}

class IntroCards : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Runs = new std::map<int, FadeRun>;
        for (const FadeCase& c : Fade_Cases) {
            FadeRun& run = (*Runs)[c.Inside];
            run.Times = FadeTimes(c.Inside);
            run.Play = PlayFrames(run.Times, [](int, uint32_t t) {
                return t == Early || t == Before_Window || t == After_Window || t == Last;
            });
            for (size_t k = 0; k < run.Times.size(); k++)
                for (Shown& s : run.Play.Shows[k])
                    if (!s.Picture.Pixels.empty()) run.Pictures[run.Times[k]] = s.Picture;
            for (auto& [t, f] : run.Pictures)
                SavePicture(f, "intro-" + std::to_string(c.Inside) + "-" + std::to_string(t));
        }
    }
    static void TearDownTestSuite()
    {
        delete Runs;
        Runs = nullptr;
    }
};

TEST_F(IntroCards, AlphasStepOnlyInsideTheOpenWindow)
{
    for (const FadeCase& c : Fade_Cases) {
        SCOPED_TRACE("frames inside the window: " + std::to_string(c.Inside));
        const FadeRun& run = Runs->at(c.Inside);
        ASSERT_TRUE(run.Play.Exited);
        ASSERT_EQ(run.Play.Probes.size(), run.Times.size() + 1);
        // Probe k + 1 holds what frame k left.
        int steps = 0;
        for (size_t k = 0; k < run.Times.size(); k++) {
            uint32_t t = run.Times[k];
            if (t > 6650 && t < 7650) steps++;
            if (t >= 13300) continue;
            const Probe& after = run.Play.Probes[k + 1];
            EXPECT_NEAR(after.Alpha_1, 1.0 - 0.02 * steps, 2e-5) << "t = " << t;
            EXPECT_NEAR(after.Alpha_2, 0.02 * steps, 2e-5) << "t = " << t;
            EXPECT_EQ(after.Part_1, 0);
            EXPECT_EQ(after.Scene_Color, 0.0f);
        }
        EXPECT_EQ(steps, c.Inside);
        EXPECT_NEAR(run.Play.Probes.back().Alpha_1, c.Warning, 2e-5);
        EXPECT_NEAR(run.Play.Probes.back().Alpha_2, c.Event, 2e-5);
    }
}

TEST_F(IntroCards, WarningCardAloneUntilTheWindowWithWhiteSidePanels)
{
    const FadeRun& none = Runs->at(0);
    const HarnessFrame& warning = none.Pictures.at(Early);
    // Nothing changes over the whole scene when no frame lands inside the window.
    for (uint32_t t : {Before_Window, After_Window, Last})
        EXPECT_EQ(MaxDifference(warning, none.Pictures.at(t)), 0) << "t = " << t;
    // Every run shows the same warning card up to 6650.
    for (const FadeCase& c : Fade_Cases) {
        EXPECT_EQ(MaxDifference(warning, Runs->at(c.Inside).Pictures.at(Early)), 0);
        EXPECT_EQ(MaxDifference(warning, Runs->at(c.Inside).Pictures.at(Before_Window)), 0);
    }
    // The panels: pure white from the edges to just inside the cards' sides (the cards cover
    // the middle 75.4 per cent of the width) on every kept frame of every run, whatever the
    // card alphas are.
    const int w = Play_Width, h = Play_Height, edge = w * 11 / 100;
    for (const FadeCase& c : Fade_Cases)
        for (const auto& [t, f] : Runs->at(c.Inside).Pictures) {
            EXPECT_TRUE(AllOf(f, 0, 0, edge, h, 0xFFFFFF)) << c.Inside << " frames, t = " << t;
            EXPECT_TRUE(AllOf(f, w - edge, 0, w, h, 0xFFFFFF)) << c.Inside << " frames, t = " << t;
        }
    // The card itself is no blank: its picture has dark parts in the middle.
    EXPECT_LT(MeanOver(warning, w / 4, h / 4, 3 * w / 4, 3 * h / 4), 230.0);
}

TEST_F(IntroCards, CrossFadeEndPictureFollowsTheFrameCount)
{
    const HarnessFrame& warning = Runs->at(0).Pictures.at(Last);
    const HarnessFrame& event = Runs->at(50).Pictures.at(Last);
    const HarnessFrame& half = Runs->at(25).Pictures.at(Last);
    const HarnessFrame& twice = Runs->at(100).Pictures.at(Last);
    const HarnessFrame& one = Runs->at(1).Pictures.at(Last);

    // The two cards are different pictures.
    ASSERT_GT(MaxDifference(warning, event), 150);
    // 100 frames overshoot to -1 and 2; GL clamps, so the picture is the 50-frame one.
    EXPECT_EQ(MaxDifference(event, twice), 0);
    // The picture stays as the window left it until the scene ends.
    EXPECT_EQ(MaxDifference(Runs->at(50).Pictures.at(After_Window), event), 0);
    EXPECT_EQ(MaxDifference(Runs->at(25).Pictures.at(After_Window), half), 0);

    // 25 frames: both cards at half, added: every pixel the mean of the two end pictures;
    // one frame: 0.98 of the warning card and 0.02 of the event card.
    int worstHalf = 0, worstOne = 0;
    for (size_t i = 0; i < half.Pixels.size(); i++) {
        double w = warning.Pixels[i], e = event.Pixels[i];
        worstHalf = std::max(worstHalf, int(std::lround(std::abs(half.Pixels[i] - (w + e) / 2))));
        worstOne =
            std::max(worstOne, int(std::lround(std::abs(one.Pixels[i] - (0.98 * w + 0.02 * e)))));
    }
    EXPECT_LE(worstHalf, 2);
    EXPECT_LE(worstOne, 2);
}

TEST_F(IntroCards, LeavesAdditiveBlendingAndTheEventCardForTheConeTunnel)
{
    for (const FadeCase& c : Fade_Cases) {
        SCOPED_TRACE("frames inside the window: " + std::to_string(c.Inside));
        const Played& play = Runs->at(c.Inside).Play;
        const Probe& left = play.Probes[play.Probes.size() - 2]; // at 13300: nothing drew
        EXPECT_EQ(left.Time, 13300u);
        EXPECT_TRUE(left.Blend);
        EXPECT_EQ(left.BlendSrc, GL_SRC_ALPHA);
        EXPECT_EQ(left.BlendDst, GL_ONE);
        EXPECT_TRUE(left.Texture2D);
        EXPECT_FALSE(left.DepthTest);
        EXPECT_FALSE(left.GenS || left.GenT);
        EXPECT_EQ(left.Bound, play.Handles[9]); // EventCard
        for (int i = 0; i < 4; i++) EXPECT_EQ(left.Colour[i], 1.0f);
        EXPECT_EQ(left.TexCoord[0], 0.0f);
        EXPECT_EQ(left.TexCoord[1], 1.0f);
        EXPECT_LT(MatrixDistance(left.ModelView, Translate(0, 0, -2.4)), 1e-6);
        EXPECT_EQ(left.MatrixMode, GL_MODELVIEW);
        EXPECT_EQ(left.Scene_Color, 0.0f);
        EXPECT_EQ(left.Part_1, 0);
        EXPECT_EQ(left.Part_2, 1);
    }
}

} // namespace
