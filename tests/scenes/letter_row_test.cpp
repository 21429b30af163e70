// letter_row_test.cpp -- the letter row played by the real programme after the cone tunnel's
// last icon frames: half A and half B on their table at 50 fps, the black frames on the
// boundaries and in the pause, the running-time flash and its digits, the letters of half B,
// the blending each part inherits (additive cones on the first frame, opaque ones after,
// black ones on a beat), the pan, and the state left at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <GL/gl.h>

#include "render/texture_bank.h"
#include "scene_play.h"
#include "scenes/scene_state.h"

namespace {

// The halves, both ends excluded: half A from A to B, half B from B to End, letter record.
struct HalfWindow {
    uint32_t A, B, End;
    int Letter;
};
const HalfWindow Halves[8] = {
    {26300, 27100, 27900, 35}, {27900, 28700, 29500, 36}, {29500, 30300, 31100, 37},
    {31100, 31900, 32700, 38}, {32700, 33500, 34300, 39}, {34300, 35100, 35900, 36},
    {35900, 36700, 37500, 40}, {37500, 38300, 39100, 37},
};

enum class Kind { HalfA, HalfB, Black, Icons, Outside };

Kind KindAt(uint32_t t, int* half = nullptr)
{
    if (t <= 26300 || t >= 39600) return Kind::Outside;
    if (t > 39300) return Kind::Icons;
    for (int k = 0; k < 8; k++) {
        if (half) *half = k;
        if (t > Halves[k].A && t < Halves[k].B) return Kind::HalfA;
        if (t > Halves[k].B && t < Halves[k].End) return Kind::HalfB;
    }
    return Kind::Black;
}

bool Beat(uint32_t t) { return t % 400 <= 20; }

// The cone tunnel's last frames come first, so the letter row inherits what they leave.
void AddConeTunnelEnd(std::vector<uint32_t>& t) { t.insert(t.end(), {25980, 26000, 26290}); }

struct RowPlay {
    std::vector<uint32_t> Times;
    Played Play;
    size_t Index(uint32_t t) const
    {
        for (size_t k = 0; k < Times.size(); k++)
            if (Times[k] == t) return k;
        ADD_FAILURE() << "no frame at " << t;
        return 0;
    }
};

// The whole scene at 50 fps from the start of the run: frames at multiples of 20 ms.
RowPlay* Fifty = nullptr;
// Frame by frame (1000 fps) over beats, boundaries and the end, and one frame of each half B
// with the tumble angle put to 0 so that its letter faces the viewer.
RowPlay* Fine = nullptr;
constexpr uint32_t Letter_Shot = 27300; // + 1600k: inside half B number k, not on a beat
bool LetterShot(const RowPlay* run, uint32_t t)
{
    return run == Fine && t >= Letter_Shot && t % 1600 == Letter_Shot % 1600;
}

class LetterRow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Fifty = new RowPlay;
        AddConeTunnelEnd(Fifty->Times);
        AddTimes(Fifty->Times, 26320, 39600, 20);
        Fifty->Play = PlayFrames(
            Fifty->Times, [](int, uint32_t t) { return t > 26300 && (Beat(t) || t % 800 == 200); });

        Fine = new RowPlay;
        std::vector<uint32_t>& t = Fine->Times;
        AddConeTunnelEnd(t);
        t.push_back(26301);
        AddTimes(t, 26395, 26425, 1);
        AddTimes(t, 27095, 27105, 1);
        for (uint32_t k = 0; k < 8; k++)
            t.insert(t.end(), {Letter_Shot - 1 + 1600 * k, Letter_Shot + 1600 * k});
        AddTimes(t, 39095, 39105, 1);
        AddTimes(t, 39195, 39225, 1);
        AddTimes(t, 39295, 39310, 1);
        t.insert(t.end(), {39580, 39599, 39600});
        Fine->Play = PlayFrames(
            t,
            [](int, uint32_t time) {
                return Beat(time) || LetterShot(Fine, time) || KindAt(time) == Kind::Black;
            },
            [](int, uint32_t time) {
                if (LetterShot(Fine, time)) Angle_2 = 0.0f;
            });

        for (RowPlay* run : {Fifty, Fine})
            for (size_t k = 0; k < run->Times.size(); k++)
                for (size_t p = 0; p < run->Play.Shows[k].size(); p++)
                    SavePicture(run->Play.Shows[k][p].Picture,
                                std::string(run == Fifty ? "row50-" : "row-") +
                                    std::to_string(run->Times[k]) + "-" + std::to_string(p));
    }
    static void TearDownTestSuite()
    {
        delete Fifty;
        delete Fine;
        Fifty = Fine = nullptr;
    }
};

// What the frame at index k drew, as its end state shows it: the camera after half A, the
// tumble of the letter cube after half B, the identity after a black frame.
void ExpectDrawn(const RowPlay& run, size_t k)
{
    uint32_t t = run.Times[k];
    const Probe& before = run.Play.Probes[k];
    const Probe& after = run.Play.Probes[k + 1];
    bool first = before.Part_3 == 1;
    Vector3 eye = first ? Vector3{-5.3, -1.2, 2.0} : before.Position;
    Vector3 centre = first ? Vector3{-5.3, 0, 0} : before.View;
    double a2 = first || LetterShot(&run, t) ? 0.0 : before.Angle_2;
    Mat4 camera = LookAt(eye, centre, {0, 1, 0});
    Mat4 letter = Multiply(Multiply(Translate(0, 0, -2), Rotate(a2, 1, 0, 0)), Rotate(a2, 0, 1, 0));
    Mat4 projection = Perspective(45, double(Play_Width) / Play_Height, 0.1, 100);
    SCOPED_TRACE("t = " + std::to_string(t));
    switch (KindAt(t)) {
    case Kind::HalfA: EXPECT_LT(MatrixDistance(after.ModelView, camera), 1e-4); break;
    case Kind::HalfB: EXPECT_LT(MatrixDistance(after.ModelView, letter), 1e-5); break;
    case Kind::Black:
        EXPECT_LT(MatrixDistance(after.ModelView, Identity()), 1e-9);
        if (!Beat(t)) {
            ASSERT_EQ(run.Play.Shows[k].size(), 1u);
            EXPECT_TRUE(run.Play.Shows[k][0].AllBlack);
        }
        break;
    case Kind::Icons:
        EXPECT_LT(MatrixDistance(after.ModelView, Translate(0, 0, -2.2)), 1e-6);
        break;
    case Kind::Outside: return;
    }
    // The wide view of half B is put back before the frame ends.
    EXPECT_LT(MatrixDistance(after.Projection, projection), 1e-6);
    // A white frame with the running time first on every beat, never on an icon frame.
    bool flash = Beat(t) && KindAt(t) != Kind::Icons;
    ASSERT_EQ(run.Play.Shows[k].size(), flash ? 2u : 1u);
    if (flash) {
        EXPECT_EQ(after.TimeText, std::to_string(t));
        EXPECT_FALSE(run.Play.Shows[k][0].AllWhite); // the digits are there
        EXPECT_GT(run.Play.Shows[k][0].Mean, 150.0); // on white
    }
}

// Every motion value steps once per frame but on icon frames, black frames included.
void ExpectStep(const RowPlay& run, size_t k)
{
    uint32_t t = run.Times[k];
    if (KindAt(t) == Kind::Outside) return;
    SCOPED_TRACE("t = " + std::to_string(t));
    const Probe& before = run.Play.Probes[k];
    const Probe& after = run.Play.Probes[k + 1];
    bool first = before.Part_3 == 1;
    if (KindAt(t) == Kind::Icons) {
        EXPECT_EQ(after.Angle_1, before.Angle_1);
        EXPECT_EQ(after.Angle_2, before.Angle_2);
        EXPECT_EQ(after.Position.vX, before.Position.vX);
        EXPECT_EQ(after.Position.vY, before.Position.vY);
        EXPECT_EQ(after.View.vX, before.View.vX);
        return;
    }
    float a1 = first ? 0.0f : before.Angle_1;
    float a2 = first || LetterShot(&run, t) ? 0.0f : before.Angle_2;
    double x = first ? -5.3 : before.Position.vX;
    double cx = first ? -5.3 : before.View.vX;
    EXPECT_EQ(after.Angle_1, float(a1 + 0.135));
    EXPECT_EQ(after.Angle_2, float(a2 + 2.0));
    EXPECT_EQ(after.Position.vY, std::sin(double(after.Angle_1)));
    EXPECT_NEAR(after.Position.vX, x + 0.015, 1e-12);
    EXPECT_NEAR(after.View.vX, cx + 0.015, 1e-12);
    EXPECT_EQ(after.Position.vZ, 2.0);
    EXPECT_EQ(after.View.vY, 0.0);
    EXPECT_EQ(after.View.vZ, 0.0);
}

TEST_F(LetterRow, HalvesFollowTheTableAt50Fps)
{
    ASSERT_TRUE(Fifty->Play.Exited);
    ASSERT_EQ(Fifty->Play.Probes.size(), Fifty->Times.size() + 1);
    int counts[5] = {};
    for (size_t k = 0; k < Fifty->Times.size(); k++) {
        ExpectDrawn(*Fifty, k);
        counts[int(KindAt(Fifty->Times[k]))]++;
    }
    EXPECT_EQ(counts[int(Kind::HalfA)], 8 * 39);
    EXPECT_EQ(counts[int(Kind::HalfB)], 8 * 39);
    EXPECT_EQ(counts[int(Kind::Black)], 16 + 10); // 27100 + 800j up to 39100; 39120..39300
    EXPECT_EQ(counts[int(Kind::Icons)], 14);
}

TEST_F(LetterRow, HalvesFollowTheTableFrameByFrame)
{
    ASSERT_TRUE(Fine->Play.Exited);
    for (size_t k = 0; k < Fine->Times.size(); k++) ExpectDrawn(*Fine, k);
}

TEST_F(LetterRow, MotionStepsPerDrawnFrameAndPansAlongTheRow)
{
    for (const RowPlay* run : {Fifty, Fine})
        for (size_t k = 0; k < run->Times.size(); k++) ExpectStep(*run, k);
    // The first frame looks from y = -1.2; the eye then bobs with sin(Angle_1).
    const Probe& first = Fifty->Play.Probes[Fifty->Index(26320) + 1];
    EXPECT_LT(MatrixDistance(first.ModelView, LookAt({-5.3, -1.2, 2}, {-5.3, 0, 0}, {0, 1, 0})),
              1e-5);
    EXPECT_NEAR(first.Position.vY, std::sin(0.135), 1e-7);
    // At 50 fps the 650 updates before the flicker take eye and centre from -5.3 to 4.45.
    const Probe& end = Fifty->Play.Probes.back();
    EXPECT_NEAR(end.Position.vX, 4.45, 1e-9);
    EXPECT_NEAR(end.View.vX, 4.45, 1e-9);
}

TEST_F(LetterRow, TimeFlashShowsTheFirstFourDigits)
{
    auto flash = [](uint32_t t) -> const HarnessFrame& {
        return Fine->Play.Shows[Fine->Index(t)][0].Picture;
    };
    EXPECT_EQ(Fine->Play.Probes[Fine->Index(26400) + 1].TimeText, "26400");
    // 26400 to 26409 all show 2640; 26410 shows 2641.
    for (uint32_t t = 26401; t <= 26409; t++) EXPECT_EQ(MaxDifference(flash(26400), flash(t)), 0);
    EXPECT_GT(MaxDifference(flash(26400), flash(26410)), 200);
    // 39200 to 39209: 3920, in the pause, as in the halves.
    for (uint32_t t = 39201; t <= 39209; t++) EXPECT_EQ(MaxDifference(flash(39200), flash(t)), 0);
    EXPECT_GT(MaxDifference(flash(26400), flash(39200)), 200);
    // The digits are black on white: the same pixels are dark or white in every flash, and
    // only a minority is dark.
    const HarnessFrame& f = flash(26400);
    int dark = 0;
    for (int y = 0; y < f.Height; y++)
        for (int x = 0; x < f.Width; x++) dark += f.At(x, y) == 0;
    EXPECT_GT(dark, f.Width * f.Height / 20);
    EXPECT_LT(dark, f.Width * f.Height / 2);
}

TEST_F(LetterRow, HalfBShowsTheLettersInTheirOrder)
{
    const HarnessFrame* shot[8];
    for (int k = 0; k < 8; k++) {
        shot[k] = &Fine->Play.Shows[Fine->Index(Letter_Shot + 1600 * k)][0].Picture;
        ASSERT_FALSE(shot[k]->Pixels.empty());
    }
    // Same record, same picture (the box does not turn at angle 0 either); any other differs.
    for (int i = 0; i < 8; i++)
        for (int j = i + 1; j < 8; j++) {
            int d = MaxDifference(*shot[i], *shot[j]);
            if (Halves[i].Letter == Halves[j].Letter)
                EXPECT_EQ(d, 0) << "halves " << i << " and " << j;
            else
                EXPECT_GT(d, 100) << "halves " << i << " and " << j;
        }
}

TEST_F(LetterRow, InheritedBlendingAsTheDrawingBeforeLeftIt)
{
    // The first frame inherits the icon flicker's additive blending and white colour; every
    // later frame the last picture cube's opaque state, whose colour has alpha 0.6.
    for (const RowPlay* run : {Fifty, Fine})
        for (size_t k = 0; k < run->Times.size(); k++) {
            uint32_t t = run->Times[k];
            if (KindAt(t) == Kind::Outside) continue;
            const Probe& before = run->Play.Probes[k];
            SCOPED_TRACE("t = " + std::to_string(t));
            if (before.Part_3 == 1) {
                EXPECT_TRUE(before.Blend);
                EXPECT_EQ(before.Colour[3], 1.0f);
            } else {
                EXPECT_FALSE(before.Blend);
            }
        }
    // On a beat the tunnel comes out black over the whole view, the letter cubes drawn over
    // it: the row of cubes, bobbing up and down, leaves the top or the bottom band of the
    // view black, and much of the view is exactly black; on other frames hardly a pixel is.
    int blackTunnels = 0;
    for (size_t k = 0; k < Fifty->Times.size(); k++) {
        uint32_t t = Fifty->Times[k];
        if (KindAt(t) != Kind::HalfA || Fifty->Play.Shows[k].back().Picture.Pixels.empty())
            continue;
        const HarnessFrame& f = Fifty->Play.Shows[k].back().Picture;
        int black = 0;
        for (int y = 0; y < f.Height; y++)
            for (int x = 0; x < f.Width; x++) black += f.At(x, y) == 0;
        if (Beat(t)) {
            EXPECT_TRUE(AllOf(f, 0, 0, f.Width, f.Height / 10, 0x000000) ||
                        AllOf(f, 0, f.Height * 9 / 10, f.Width, f.Height, 0x000000))
                << "t = " << t;
            EXPECT_GT(black, f.Width * f.Height / 4) << "t = " << t;
            blackTunnels++;
        } else {
            EXPECT_LT(black, f.Width * f.Height / 100) << "t = " << t;
        }
    }
    EXPECT_EQ(blackTunnels, 32);
    // Half B's box: bright streaks, black on a beat. Compare the mean of each beat frame with
    // the frames 300 ms into each half (never beats).
    double normal = 1e9, beat = 0;
    for (size_t k = 0; k < Fifty->Times.size(); k++) {
        uint32_t t = Fifty->Times[k];
        if (KindAt(t) != Kind::HalfB) continue;
        if (Beat(t))
            beat = std::max(beat, Fifty->Play.Shows[k][1].Mean);
        else if (t % 800 == 200)
            normal = std::min(normal, Fifty->Play.Shows[k][0].Mean);
    }
    EXPECT_GT(normal, 2 * beat);
}

TEST_F(LetterRow, LeavesTheIconStateAtTheEnd)
{
    for (const RowPlay* run : {Fifty, Fine}) {
        const Probe& left = run->Play.Probes[run->Times.size() - 1]; // at 39600: nothing drew
        EXPECT_EQ(left.Time, 39600u);
        EXPECT_FALSE(left.Blend); // the last half B turned it off
        EXPECT_EQ(left.BlendSrc, GL_SRC_ALPHA);
        EXPECT_EQ(left.BlendDst, GL_ONE);
        EXPECT_TRUE(left.Texture2D);
        EXPECT_FALSE(left.DepthTest);
        EXPECT_FALSE(left.GenS || left.GenT);
        EXPECT_FALSE(left.Lighting);
        EXPECT_EQ(left.Bound, run->Play.Handles[34]); // IconSet[7]
        for (int i = 0; i < 4; i++) EXPECT_EQ(left.Colour[i], 1.0f);
        EXPECT_LT(MatrixDistance(left.ModelView, Translate(0, 0, -2.2)), 1e-6);
        EXPECT_EQ(left.MatrixMode, GL_MODELVIEW);
        for (int i = 0; i < 4; i++) EXPECT_EQ(left.ClearColour[i], 0.0f);
        EXPECT_EQ(left.Part_3, 0);
    }
}

// The tunnel of the first frame adds its three cones; from the second frame on the filled
// CubeFront cone covers the ConeNet cone. Shown by giving the ConeNet record another picture.
TEST_F(LetterRow, ConesAddUpOnTheFirstFrameAndAreOpaqueAfter)
{
    const std::vector<uint32_t> times = {25980, 26000, 26290, 26301, 26320, 26320};
    Probe saved;
    auto keep = [](int frame, uint32_t) { return frame >= 3; };
    // Frame 5 repeats frame 4 with the same motion values and ConeNet showing Streaks.
    auto repeat = [&](bool swapFirst) {
        return [&saved, swapFirst](int frame, uint32_t) {
            if (frame == 3 && swapFirst) ConeNet.Handle = Streaks.Handle;
            if (frame == 4) {
                saved.Angle_1 = Angle_1;
                saved.Angle_2 = Angle_2;
                saved.Position = Camera_Position;
                saved.View = Camera_View;
            }
            if (frame == 5) {
                Angle_1 = saved.Angle_1;
                Angle_2 = saved.Angle_2;
                Camera_Position = saved.Position;
                Camera_View = saved.View;
                ConeNet.Handle = Streaks.Handle;
            }
        };
    };
    Played plain = PlayFrames(times, keep, repeat(false));
    Played swapped = PlayFrames(times, keep, repeat(true));
    const HarnessFrame& firstPlain = plain.Shows[3][0].Picture;
    const HarnessFrame& firstSwapped = swapped.Shows[3][0].Picture;
    SavePicture(firstPlain, "row-first-plain");
    SavePicture(firstSwapped, "row-first-swapped");
    SavePicture(plain.Shows[5][0].Picture, "row-second-swapped");
    EXPECT_GT(MaxDifference(firstPlain, firstSwapped), 100);
    EXPECT_GT(MeanOver(firstSwapped, 0, 0, Play_Width, Play_Height),
              MeanOver(firstPlain, 0, 0, Play_Width, Play_Height) + 10);
    EXPECT_EQ(MaxDifference(plain.Shows[4][0].Picture, plain.Shows[5][0].Picture), 0);
}

} // namespace
