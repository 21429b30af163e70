// credits_test.cpp -- the credits played by the real programme from their own start: the
// white first frame and P1 at full strength; in each credit window the pairs drawn, in
// order, with the alpha each takes (card and screenshot told apart by the texture bound),
// nothing but the background on the windows' shared ends; the fade steps only strictly
// inside their windows; the counter; the background scrolling upward, its second layer at
// half speed; the fade to black at 50 fps and only part of it at 25; the state left for the
// closing.
//
// Lead-in: no frame of the greetings is drawn in these plays. Frame 0 falls on 79000, where
// no scene draws, and leaves the state the greetings end with (additive blending on,
// texturing and depth test off, Glow bound); the projection is start-up's 45-degree one,
// which the greetings also leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <GL/gl.h>

#include "gl_call_log.h"
#include "render/texture_bank.h"
#include "scene_play.h"
#include "scenes/scene_state.h"

namespace {

constexpr uint32_t Lead_In = 79000, First = 79001, End = 100000;

// Texture records.
constexpr int Cube_Front = 1, Glow_Record = 6;
struct PairRecords {
    int Card, Shot;
};
const PairRecords P1 = {15, 13}, P2 = {16, 11}, P3 = {17, 10}, P4 = {18, 12};

// The credit windows: the pairs drawn, in order, each with Alpha_1 (1) or Alpha_2 (2), and
// whether the counter follows.
struct CreditWindow {
    uint32_t Lo, Hi;
    std::vector<std::pair<PairRecords, int>> Pairs;
    bool Counter;
};
const CreditWindow Windows[] = {
    {79000, 81000, {{P1, 1}}, false},          // the code credit alone
    {81000, 85000, {{P1, 1}, {P2, 2}}, false}, // code into paint
    {85000, 89000, {{P2, 2}, {P3, 1}}, false}, // paint into models
    {89000, 93000, {{P3, 1}, {P4, 2}}, false}, // models into sound
    {93000, 100000, {{P4, 2}}, true},          // sound into the counter
};

// The steps a frame inside a fade window makes (after its drawing).
struct FadeWindow {
    uint32_t Lo, Hi;
    double Alpha_1, Alpha_2, Scene_Color;
};
const FadeWindow Fades[] = {
    {81000, 83000, -0.01, 0.01, 0}, // code out, paint in
    {85000, 87000, 0.01, -0.01, 0}, // paint out, models in
    {89000, 91000, -0.01, 0.01, 0}, // models out, sound in
    {93000, 95000, 0.01, -0.01, 0}, // sound out, counter in
    {98000, 100000, 0, 0, -0.01},   // the whole picture to black
};

bool Inside(uint32_t t, uint32_t lo, uint32_t hi) { return lo < t && t < hi; }

// What the greetings leave: set on the lead-in frame, where nothing draws.
void LeaveGreetingsState()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, Glow.Handle);
}

// ---- The windows, frame by frame around every boundary, with the drawing recorded.

LoggedPlay* Stepped = nullptr;

class CreditsWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<uint32_t> times = {Lead_In, First, 80000, 80999};
        for (uint32_t b : {81000u, 83000u, 85000u, 87000u, 89000u, 91000u, 93000u, 95000u, 98000u})
            times.insert(times.end(), {b - 1, b, b + 1, b + 1000});
        times.insert(times.end(), {96120, 99999, End});
        Stepped = new LoggedPlay(PlayLogged(times, Draw_Calls, nullptr, [](int, uint32_t t) {
            if (t == Lead_In) LeaveGreetingsState();
        }));
    }
    static void TearDownTestSuite()
    {
        delete Stepped;
        Stepped = nullptr;
    }
};

TEST_F(CreditsWindows, FirstFrameIsWhiteThenP1AtFullStrength)
{
    ASSERT_TRUE(Stepped->Play.Exited);
    size_t k = Stepped->Index(First);
    // It found the greetings' state, as the lead-in left it.
    EXPECT_TRUE(Stepped->Before(k).Blend);
    EXPECT_FALSE(Stepped->Before(k).Texture2D);
    EXPECT_EQ(Stepped->Before(k).Bound, Stepped->Handle(Glow_Record));
    const std::vector<Shown>& shows = Stepped->Play.Shows[k];
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_TRUE(shows[0].AllWhite);
    EXPECT_FALSE(shows[0].Final);
    EXPECT_TRUE(shows[1].Final);
    EXPECT_FALSE(shows[1].AllWhite);
    EXPECT_GT(shows[1].Mean, 10.0);
    // The starting values, whatever the run held before; then one step of the scroll.
    const Probe& after = Stepped->After(k);
    EXPECT_EQ(after.Part_6, 0);
    EXPECT_EQ(after.Alpha_1, 1.0f);
    EXPECT_EQ(after.Alpha_2, 0.0f);
    EXPECT_EQ(after.Scene_Color, 1.0f);
    EXPECT_NEAR(after.Offset_1, 0.03, 1e-7);
    std::vector<const LoggedCall*> draws = Stepped->CallsOf(k, Draw_Calls);
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0]->State->Bound, Stepped->Handle(P1.Card));
    EXPECT_EQ(draws[0]->State->Colour[3], 1.0f);
    EXPECT_EQ(draws[1]->State->Bound, Stepped->Handle(P1.Shot));
    EXPECT_EQ(draws[1]->State->Colour[3], 1.0f);
    // Only the first frame flashes.
    for (size_t j = k + 1; j + 1 < Stepped->Times.size(); j++)
        EXPECT_EQ(Stepped->Play.Shows[j].size(), 1u) << "t = " << Stepped->Times[j];
}

// Every frame draws its window's pairs (card low, screenshot turned over it, both in the
// pair's alpha), then the counter in the last window, then the background and the fade.
TEST_F(CreditsWindows, EachWindowDrawsItsPairsWithTheirAlphas)
{
    const Mat4 card = Translate(0, -1, -3);
    const Mat4 shot =
        Multiply(Multiply(Translate(-0.2, 0.2, -2.8), Rotate(-35, 1, 0, 0)), Rotate(-35, 0, 1, 0));
    int onBoundary = 0;
    for (size_t k = 1; k + 1 < Stepped->Times.size(); k++) {
        uint32_t t = Stepped->Times[k];
        SCOPED_TRACE("t = " + std::to_string(t));
        const Probe& before = Stepped->Before(k);
        const Probe& after = Stepped->After(k);
        // The alphas this frame draws with: the first frame's own, else the last frame's.
        float alpha[3] = {0, k == 1 ? 1.0f : before.Alpha_1, k == 1 ? 0.0f : before.Alpha_2};
        const CreditWindow* window = nullptr;
        for (const CreditWindow& w : Windows)
            if (Inside(t, w.Lo, w.Hi)) window = &w;
        size_t pairs = window ? window->Pairs.size() : 0;
        bool counter = window && window->Counter;
        if (!window) onBoundary++;

        std::vector<const LoggedCall*> draws = Stepped->CallsOf(k, Draw_Calls);
        ASSERT_EQ(draws.size(), 2 * pairs + (counter ? 1 : 0) + 2);
        size_t i = 0;
        for (size_t p = 0; p < pairs; p++) {
            const auto& [records, which] = window->Pairs[p];
            const std::pair<int, Mat4> items[2] = {{records.Card, card}, {records.Shot, shot}};
            for (const auto& [record, place] : items) {
                const LoggedCall& d = *draws[i++];
                EXPECT_EQ(d.Kind, GlCall::Begin);
                EXPECT_EQ(d.Name, unsigned(GL_QUADS));
                EXPECT_EQ(d.State->Bound, Stepped->Handle(record)) << "pair item " << i;
                EXPECT_TRUE(d.State->Texture2D && d.State->Blend);
                EXPECT_EQ(d.State->BlendDst, GL_ONE);
                EXPECT_EQ(d.State->Colour[0] + d.State->Colour[1] + d.State->Colour[2], 3.0f);
                EXPECT_TRUE(SameAlpha(d.State->Colour[3], alpha[which])) << "pair item " << i;
                EXPECT_LT(MatrixDistance(d.State->ModelView, place), 1e-5);
            }
        }
        if (counter) {
            const LoggedCall& d = *draws[i++];
            ASSERT_EQ(d.Kind, GlCall::Lists);
            EXPECT_EQ(d.Text, std::to_string(t / 10));
            EXPECT_FALSE(d.State->Texture2D);
            EXPECT_TRUE(d.State->Blend);
            EXPECT_TRUE(SameAlpha(d.State->Colour[3], alpha[1]));
            EXPECT_LT(MatrixDistance(d.State->ModelView, Translate(-1, -0.3, -1.9)), 1e-6);
        }
        const LoggedCall& background = *draws[i++];
        EXPECT_EQ(background.State->Bound, Stepped->Handle(Cube_Front));
        EXPECT_TRUE(background.State->Texture2D && background.State->Blend);
        EXPECT_EQ(background.State->BlendDst, GL_ONE);
        EXPECT_FLOAT_EQ(background.State->Colour[3], 0.3f);
        EXPECT_LT(MatrixDistance(background.State->ModelView, Translate(0, 0, -7)), 1e-6);
        const LoggedCall& fade = *draws[i++];
        EXPECT_FALSE(fade.State->Texture2D);
        EXPECT_EQ(fade.State->BlendDst, GL_SRC_ALPHA);
        EXPECT_TRUE(SameAlpha(fade.State->Colour[3], after.Scene_Color));
    }
    EXPECT_EQ(onBoundary, 4); // 81000, 85000, 89000 and 93000: only the background
}

TEST_F(CreditsWindows, FadesStepOnlyStrictlyInsideTheirWindows)
{
    for (size_t k = 1; k + 1 < Stepped->Times.size(); k++) {
        uint32_t t = Stepped->Times[k];
        SCOPED_TRACE("t = " + std::to_string(t));
        const Probe& before = Stepped->Before(k);
        const Probe& after = Stepped->After(k);
        double a1 = k == 1 ? 1.0 : before.Alpha_1, a2 = k == 1 ? 0.0 : before.Alpha_2;
        double color = k == 1 ? 1.0 : before.Scene_Color;
        double offset = k == 1 ? 0.0 : before.Offset_1;
        for (const FadeWindow& f : Fades)
            if (Inside(t, f.Lo, f.Hi)) {
                a1 += f.Alpha_1;
                a2 += f.Alpha_2;
                color += f.Scene_Color;
            }
        EXPECT_NEAR(after.Alpha_1, a1, 1e-6);
        EXPECT_NEAR(after.Alpha_2, a2, 1e-6);
        EXPECT_NEAR(after.Scene_Color, color, 1e-6);
        EXPECT_NEAR(after.Offset_1, offset + 0.03, 1e-5);
    }
    // The window ends themselves change nothing.
    for (uint32_t t : {83000u, 87000u, 91000u, 95000u, 98000u}) {
        size_t k = Stepped->Index(t);
        EXPECT_EQ(Stepped->After(k).Alpha_1, Stepped->Before(k).Alpha_1) << "t = " << t;
        EXPECT_EQ(Stepped->After(k).Alpha_2, Stepped->Before(k).Alpha_2) << "t = " << t;
        EXPECT_EQ(Stepped->After(k).Scene_Color, Stepped->Before(k).Scene_Color) << "t = " << t;
    }
}

TEST_F(CreditsWindows, CounterShowsTheTimeInTenthsWithAlpha1)
{
    size_t k = Stepped->Index(96120);
    std::vector<const LoggedCall*> draws = Stepped->CallsOf(k, Draw_Calls);
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[2]->Text, "9612");
    EXPECT_TRUE(SameAlpha(draws[2]->State->Colour[3], Stepped->Before(k).Alpha_1));
    EXPECT_EQ(Stepped->After(k).TimeText, "96120");
    // Inside its fade window the counter takes Alpha_1 as the frame found it, before the step.
    k = Stepped->Index(93001);
    draws = Stepped->CallsOf(k, Draw_Calls);
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[2]->Text, "9300");
    EXPECT_TRUE(SameAlpha(draws[2]->State->Colour[3], Stepped->Before(k).Alpha_1));
    EXPECT_NEAR(Stepped->After(k).Alpha_1, Stepped->Before(k).Alpha_1 + 0.01, 1e-6);
}

TEST_F(CreditsWindows, LeavesTheFadeStateForTheClosing)
{
    const Probe& left = Stepped->Play.Probes[Stepped->Index(End)]; // at 100000: nothing drew
    EXPECT_FALSE(left.Blend);
    EXPECT_EQ(left.BlendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(left.BlendDst, GL_SRC_ALPHA);
    EXPECT_FALSE(left.Texture2D);
    EXPECT_FALSE(left.DepthTest);
    EXPECT_FALSE(left.Lighting);
    EXPECT_FALSE(left.GenS || left.GenT);
    EXPECT_EQ(left.Bound, Stepped->Handle(Cube_Front));
    EXPECT_EQ(left.Colour[0] + left.Colour[1] + left.Colour[2], 0.0f);
    EXPECT_TRUE(SameAlpha(left.Colour[3], left.Scene_Color));
    EXPECT_LT(MatrixDistance(left.ModelView, Translate(0, 0, -7)), 1e-6);
    EXPECT_LT(MatrixDistance(left.Projection,
                             Perspective(45, double(Play_Width) / Play_Height, 0.1, 100)),
              1e-6);
    EXPECT_EQ(left.MatrixMode, GL_MODELVIEW);
    EXPECT_EQ(left.Part_6, 0);
    EXPECT_EQ(left.Part_7, 1);
    // No GL error in any frame.
    for (size_t k = 0; k < Stepped->Play.Probes.size(); k++)
        EXPECT_EQ(Stepped->Play.Probes[k].Error, unsigned(GL_NO_ERROR)) << "probe " << k;
}

// ---- The background, over a texture with one bright row so that each layer shows as one
// thin line across the view.

constexpr int Stripe_Rows = 256, Stripe_Row = 128;
LoggedPlay* Scrolled = nullptr;

// Replaces CubeFront's picture for the rest of the run, keeping the loader's filtering and
// repeat wrap: 4 x 256 texels, black but for one white row.
void PutStripeInCubeFront()
{
    std::vector<uint8_t> pixels(size_t(4 * Stripe_Rows * 3), 0);
    std::fill_n(pixels.begin() + Stripe_Row * 4 * 3, 4 * 3, uint8_t(255));
    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 4, Stripe_Rows, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

// The picture row (from the top, fractional) where texture row v of a layer lands: the
// 8-high square at eye depth 7 with texture row `o` on its top edge.
double RowOnScreen(double v)
{
    double y = 4.0 - 8.0 * v; // eye-space height
    double ndc = y / (7.0 * std::tan(22.5 * M_PI / 180.0));
    return (1.0 - ndc) * Play_Height / 2.0 - 0.5;
}

// The bright lines of the middle columns: intensity-weighted centre rows, top first.
std::vector<double> LineRows(const HarnessFrame& f)
{
    std::vector<double> rows;
    double sum = 0, weighted = 0;
    for (int y = 0; y <= f.Height; y++) {
        double v = y < f.Height ? MeanOver(f, f.Width / 8, y, f.Width * 7 / 8, y + 1) : 0;
        if (v > 4) {
            sum += v;
            weighted += v * y;
        } else if (sum > 0) {
            rows.push_back(weighted / sum);
            sum = weighted = 0;
        }
    }
    return rows;
}

class CreditsBackground : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<uint32_t> times = {Lead_In, First};
        AddTimes(times, 79020, 79200, 20);
        // P1 at alpha 0 after the first frame: only the background adds anything.
        Scrolled = new LoggedPlay(PlayLogged(
            times, Draw_Calls, [](int frame, uint32_t) { return frame >= 2; },
            [](int frame, uint32_t t) {
                if (t == Lead_In) {
                    PutStripeInCubeFront();
                    LeaveGreetingsState();
                }
                if (frame >= 2) Alpha_1 = 0.0f;
            }));
        for (size_t k = 2; k < Scrolled->Times.size(); k++)
            SavePicture(Scrolled->Ending(k).Picture,
                        "credits-stripes-" + std::to_string(Scrolled->Times[k]));
    }
    static void TearDownTestSuite()
    {
        delete Scrolled;
        Scrolled = nullptr;
    }
};

TEST_F(CreditsBackground, LayersScrollUpwardTheSecondAtHalfSpeed)
{
    ASSERT_TRUE(Scrolled->Play.Exited);
    const double centre = (Stripe_Row + 0.5) / Stripe_Rows; // the bright row, in texture units
    double lastFirst = 1e9, lastSecond = 1e9;
    // From 79040 (offset 0.06) the two lines lie apart.
    for (size_t k = 3; k < Scrolled->Times.size(); k++) {
        SCOPED_TRACE("t = " + std::to_string(Scrolled->Times[k]));
        double o = Scrolled->Before(k).Offset_1; // the offset this frame draws with
        EXPECT_NEAR(o, 0.03 * double(k - 1), 1e-5);
        std::vector<double> rows = LineRows(Scrolled->Ending(k).Picture);
        ASSERT_EQ(rows.size(), 2u);
        // The first layer (texture once down the square) moves by o, the second by o / 2.
        EXPECT_NEAR(rows[0], RowOnScreen(centre - o), 0.75);
        EXPECT_NEAR(rows[1], RowOnScreen(centre - o / 2), 0.75);
        // Both move up, frame after frame.
        EXPECT_LT(rows[0], lastFirst);
        EXPECT_LT(rows[1], lastSecond);
        lastFirst = rows[0];
        lastSecond = rows[1];
    }
}

// ---- The fade to black: the picture pinned (background offset, P4 at full, no counter) so
// that only Scene_Color changes it, at three frame rates through 98000..100000.

struct RateCase {
    uint32_t Step, FirstFrame; // frames at FirstFrame, FirstFrame + Step, ... below 100000
    int Steps;                 // frames inside the window
    float Left;                // Scene_Color at the end
};
const RateCase Rates[] = {
    {20, 98010, 100, 0.0f},   // 50 fps: black at the end
    {40, 98020, 50, 0.5f},    // 25 fps: half the picture still shows
    {10, 98010, 199, -0.99f}, // 100 fps: black from the 100th frame on, below 0 after
};

constexpr uint32_t Steady = 80000, Reference = 97990;
std::vector<LoggedPlay>* Faded = nullptr;

class CreditsFadeOut : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Faded = new std::vector<LoggedPlay>;
        for (const RateCase& rate : Rates) {
            std::vector<uint32_t> times = {Lead_In, First, Steady, Reference, 98000};
            AddTimes(times, rate.FirstFrame, End - 1, rate.Step);
            uint32_t last = times.back();
            times.push_back(End);
            Faded->push_back(PlayLogged(
                times, Draw_Calls,
                [last](int, uint32_t t) {
                    return t == First || t == Steady || t == Reference || t == 99000 ||
                           t == 99010 || t == last;
                },
                [](int, uint32_t t) {
                    if (t == Lead_In) LeaveGreetingsState();
                    if (t >= Steady) Offset_1 = 0.0f;
                    if (t >= Reference) {
                        Alpha_1 = 0.0f; // the counter adds nothing
                        Alpha_2 = 1.0f; // P4 at full strength
                    }
                }));
        }
    }
    static void TearDownTestSuite()
    {
        delete Faded;
        Faded = nullptr;
    }
};

TEST_F(CreditsFadeOut, FirstFramePictureIsASteadyP1Frame)
{
    const LoggedPlay& run = (*Faded)[0];
    ASSERT_TRUE(run.Play.Exited);
    // 79001 draws P1 at alpha 1 over the background at offset 0; so does 80000 with the
    // offset put back to 0.
    const HarnessFrame& first = run.Ending(run.Index(First)).Picture;
    const HarnessFrame& steady = run.Ending(run.Index(Steady)).Picture;
    SavePicture(first, "credits-first");
    EXPECT_EQ(MaxDifference(first, steady), 0);
}

TEST_F(CreditsFadeOut, PictureScaledByTheUnclampedFadeToBlackAt50Fps)
{
    for (size_t r = 0; r < std::size(Rates); r++) {
        const RateCase& c = Rates[r];
        const LoggedPlay& run = (*Faded)[r];
        SCOPED_TRACE("frames every " + std::to_string(c.Step) + " ms");
        ASSERT_TRUE(run.Play.Exited);
        const HarnessFrame& reference = run.Ending(run.Index(Reference)).Picture;
        ASSERT_GT(MeanOver(reference, 0, 0, Play_Width, Play_Height), 20.0);
        int steps = 0;
        for (size_t k = run.Index(Reference); k + 1 < run.Times.size(); k++) {
            uint32_t t = run.Times[k];
            SCOPED_TRACE("t = " + std::to_string(t));
            steps += Inside(t, 98000, 100000);
            float color = run.After(k).Scene_Color;
            EXPECT_NEAR(color, 1.0 - 0.01 * steps, 1e-5);
            const Shown& shown = run.Ending(k);
            double factor = std::clamp(double(color), 0.0, 1.0);
            // The picture is the reference times the factor: in the mean, and pixel by pixel
            // (to within rounding) where the picture was kept.
            EXPECT_NEAR(shown.Mean, factor * MeanOver(reference, 0, 0, Play_Width, Play_Height),
                        1.0);
            if (color <= 1e-6) {
                EXPECT_TRUE(shown.AllBlack);
            }
            if (shown.Picture.Pixels.empty()) continue;
            int worst = 0;
            for (size_t i = 0; i < reference.Pixels.size(); i++)
                worst = std::max(worst, int(std::lround(std::abs(shown.Picture.Pixels[i] -
                                                                 factor * reference.Pixels[i]))));
            EXPECT_LE(worst, 1);
        }
        EXPECT_EQ(steps, c.Steps);
        EXPECT_NEAR(run.Play.Probes.back().Scene_Color, c.Left, 1e-5);
        const Shown& last = run.Ending(run.Times.size() - 2);
        SavePicture(last.Picture, "credits-end-" + std::to_string(c.Step));
        if (c.Left > 0) {
            EXPECT_GT(last.Mean, 5.0); // partly visible when the scene ends
        } else {
            EXPECT_TRUE(last.AllBlack);
        }
    }
}

} // namespace
