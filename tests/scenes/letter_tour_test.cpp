// letter_tour_test.cpp -- the letter tour played by the real programme after the letter row's
// last frames, at 50 fps (offset by 10 ms, so that no frame falls on a window boundary and a
// shot can follow a movie frame directly) and frame by frame (1000 fps) around every window
// boundary, the torus beats' flashes, the black window and the flicker.
//
// Every frame is checked against the phase table, the frame tail's steps, the two lights and
// the state the frame leaves, as the frame's start values predict them; the GL calls caught
// by gl_call_log show what each phase drew, where, and in which state.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_call_log.h"
#include "scene_play.h"
#include "scenes/letter_tour.h"
#include "scenes/scene_state.h"

namespace {

enum class Phase { Shot, Torus, Movie, Black, Icons, Outside };

// The sixteen windows, both ends excluded, with the shot number of the shot windows.
struct Window {
    uint32_t From, To;
    Phase What;
    int Shot;
};
const Window Windows[16] = {
    {39600, 41200, Phase::Shot, 1}, {41200, 42800, Phase::Torus, 0},
    {42800, 44400, Phase::Shot, 2}, {44400, 46000, Phase::Movie, 0},
    {46000, 47600, Phase::Shot, 3}, {47600, 49200, Phase::Torus, 0},
    {49200, 50800, Phase::Shot, 4}, {50800, 52400, Phase::Movie, 0},
    {52400, 54000, Phase::Shot, 5}, {54000, 55600, Phase::Torus, 0},
    {55600, 57200, Phase::Shot, 6}, {57200, 58800, Phase::Movie, 0},
    {58800, 60400, Phase::Shot, 7}, {60400, 62000, Phase::Torus, 0},
    {62000, 63600, Phase::Shot, 8}, {63600, 65200, Phase::Movie, 0},
};

Phase PhaseAt(uint32_t t, int* shot = nullptr)
{
    if (t <= 39600 || t >= 65800) return Phase::Outside;
    if (t > 65500) return Phase::Icons;
    for (const Window& w : Windows)
        if (t > w.From && t < w.To) {
            if (shot) *shot = w.Shot;
            return w.What;
        }
    return Phase::Black; // the boundaries and 65200..65500
}

bool Beat(uint32_t t) { return t % 400 <= 20; }
// The beat test runs in the torus windows and the black window.
bool Flashes(uint32_t t)
{
    Phase p = PhaseAt(t);
    return Beat(t) && (p == Phase::Torus || p == Phase::Black);
}

// Texture records.
constexpr int Cube_Front = 1, Cone_Net = 0, Eye_Record = 3, Tunnel_Wall = 4, Flare_Record = 5,
              Glow_Record = 6, Streaks_Record = 7, Warning_Card = 8, First_Movie_Frame = 19,
              First_Icon = 27;
const int Letter_Order[8] = {35, 36, 37, 38, 39, 36, 40, 37};

// The scene's own values as a frame begins (the probe holds the shared ones).
struct TourValues {
    uint8_t Movie_Frame;
    uint8_t Shots[8];
};

float AsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }
// The GL state of a probe, whose own Position is the camera's.
const GlState& Lights(const Probe& p) { return p; }

Mat4 operator*(const Mat4& a, const Mat4& b) { return Multiply(a, b); }

const Mat4 Normal_View = Perspective(45, double(Play_Width) / Play_Height, 0.1, 100);
const Mat4 Wide_View = Perspective(165, double(Play_Width) / Play_Height, 0.1, 100);
constexpr double Matrix_Tolerance = 1e-4; // single-precision matrices, values up to ~10

// The calls the checks read: what each frame binds, its rods and its perspectives.
constexpr CallKinds Tour_Calls = KindsOf({GlCall::Bind, GlCall::Cylinder, GlCall::Perspective});

struct TourRun : LoggedPlay {
    std::vector<TourValues> Values; // [k]: as frame k began

    std::vector<unsigned> BoundIn(size_t k) const
    {
        std::vector<unsigned> r;
        for (const LoggedCall* c : CallsOf(k, GlCall::Bind)) r.push_back(c->Name);
        return r;
    }
    bool Binds(size_t k, int record) const
    {
        for (unsigned name : BoundIn(k))
            if (name == Handle(record)) return true;
        return false;
    }
    // What the frame drew, told by what it bound.
    Phase Drawn(size_t k) const
    {
        if (Binds(k, Tunnel_Wall)) return Phase::Shot;
        if (Binds(k, Warning_Card)) return Phase::Torus;
        for (int i = 0; i < 8; i++)
            if (Binds(k, First_Icon + i)) return Phase::Icons;
        for (int i = 0; i < 8; i++)
            if (Binds(k, First_Movie_Frame + i)) return Phase::Movie;
        // Nothing bound: black, or an icon frame on a 37 ms boundary (the quad at -2.2).
        if (MatrixDistance(After(k).ModelView, Translate(0, 0, -2.2)) < 1e-6) return Phase::Icons;
        return Phase::Black;
    }
};

// The letter row's last frames lead in: a half B, then its icon flicker, so the scene starts
// from what the row really leaves. 65800 at the end draws nothing: its probe is what the
// last frame left.
void AddLeadIn(std::vector<uint32_t>& t) { t.insert(t.end(), {39000, 39320, 39580}); }

// The pictures kept go to $TH_FRAME_DIR as `name`-TIME-N.
TourRun* PlayTour(const std::string& name, const std::vector<uint32_t>& times,
                  const std::function<bool(int, uint32_t)>& keep)
{
    TourRun* run = new TourRun;
    static_cast<LoggedPlay&>(*run) = PlayLogged(times, Tour_Calls, keep, [run](int, uint32_t) {
        TourValues v{Movie_Frame, {Shot_1, Shot_2, Shot_3, Shot_4, Shot_5, Shot_6, Shot_7, Shot_8}};
        run->Values.push_back(v);
    });
    run->Values.resize(times.size() + 1);
    run->SavePictures(name);
    return run;
}

// 50 fps, every frame 10 ms past a multiple of 20: never on a boundary.
TourRun* Fifty = nullptr;
// 1000 fps through the first frames, the first torus window's beats, every boundary, the
// black window and the flicker; then back into shot 1's window, whose start values are
// not applied again.
TourRun* Fine = nullptr;

class LetterTour : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<uint32_t> t;
        AddLeadIn(t);
        AddTimes(t, 39610, 65790, 20);
        t.push_back(65800);
        Fifty = PlayTour("tour-50fps", t, [](int, uint32_t time) {
            return time > 39600 && (time % 1600 == 810 || time % 1600 == 10);
        });

        t.clear();
        AddLeadIn(t);
        AddTimes(t, 39601, 39606, 1);
        AddTimes(t, 41100, 41102, 1);
        AddTimes(t, 41199, 41225, 1);
        for (uint32_t b = 42800; b <= 65200; b += 1600) AddTimes(t, b - 1, b + 2, 1);
        AddTimes(t, 44410, 44420, 1); // movie frames in a row
        AddTimes(t, 65203, 65225, 1);
        AddTimes(t, 65299, 65301, 1);
        AddTimes(t, 65495, 65505, 1);
        AddTimes(t, 65795, 65800, 1);
        t.insert(t.end(), {41150, 41151, 65800});
        Fine = PlayTour("tour-fine", t, [](int, uint32_t time) {
            return (time >= 41200 && time <= 41210) || (time >= 65499 && time <= 65502) ||
                   (time >= 44410 && time <= 44412) || time == 42801 || time == 46001;
        });
    }
    static void TearDownTestSuite()
    {
        delete Fifty;
        delete Fine;
        Fifty = Fine = nullptr;
    }
};

// The values the frame starts from, with the scene's first-frame values and a shot's start
// values applied as the frame applies them before drawing.
struct Start {
    bool First;
    float Angle_1, Angle_2, Offset_1, Bar;
    Vector3 Eye, Centre;
    int Shot = 0;
    bool ShotStarts = false;
};

Start StartOf(const TourRun& run, size_t k)
{
    const Probe& b = run.Before(k);
    Start s;
    s.First = b.Part_4 == 1;
    s.Angle_1 = s.First ? 0.0f : b.Angle_1;
    s.Angle_2 = s.First ? 0.0f : b.Angle_2;
    s.Offset_1 = s.First ? -1.5f : b.Offset_1;
    s.Bar = s.First ? -2.5f : AsFloat(b.Temp[2]);
    s.Eye = b.Position;
    s.Centre = b.View;
    if (PhaseAt(run.Times[k], &s.Shot) == Phase::Shot && run.Values[k].Shots[s.Shot - 1] == 1) {
        const double* row = Shot_Table[s.Shot - 1];
        s.ShotStarts = true;
        s.Angle_1 = float(row[0]);
        s.Centre = {row[1], row[2], row[3]};
        s.Eye = {row[4], row[5], row[6]};
    }
    return s;
}

// The camera of a shot frame: the roll (about +z in odd shots, -z in even ones) onto the
// identity, then the look-at from the stepped eye.
Mat4 ShotCamera(int shot, float angle, const Vector3& eye, const Vector3& centre)
{
    return Rotate(angle, 0, 0, shot % 2 == 1 ? 1 : -1) * LookAt(eye, centre, {0, 1, 0});
}

// Light 0's and light 1's colours after a frame tail that found `angle1` (before its step)
// and Angle_2 = `angle2`, single precision as the tail computes them.
struct TailColours {
    float Light[2][4];
};
TailColours ColoursOfTail(float angle1, float angle2)
{
    float a = (angle1 + 1.0f) / 10.0f;
    return {{{3 * std::sin(a), 1.5f * std::cos(angle2), 3 * std::cos(std::sin(a)), 0},
             {3 * std::cos(a), 1.5f * std::sin(std::sin(a)), 3 * std::sin(std::cos(a)), 0}}};
}

// Which phase the frame drew, whether it flashed, and what its tail stepped.
void ExpectFrame(const TourRun& run, size_t k)
{
    uint32_t t = run.Times[k];
    Phase phase = PhaseAt(t);
    if (phase == Phase::Outside) return;
    SCOPED_TRACE("t = " + std::to_string(t));
    const Probe& b = run.Before(k);
    const Probe& a = run.After(k);
    const TourValues& vb = run.Values[k];
    const TourValues& va = run.Values[k + 1];
    Start s = StartOf(run, k);

    EXPECT_EQ(run.Drawn(k), phase);
    ASSERT_EQ(run.Shows(k).size(), Flashes(t) ? 2u : 1u);
    if (Flashes(t)) {
        EXPECT_EQ(a.TimeText, std::to_string(t)); // glTimeFlash drew its first four digits
        EXPECT_FALSE(run.Shows(k)[0].AllWhite);
        EXPECT_GT(run.Shows(k)[0].Mean, 150.0);
    }
    EXPECT_EQ(a.Error, unsigned(GL_NO_ERROR)); // every error of the frame (the log reads none)
    EXPECT_EQ(a.Part_4, 0);

    // Exactly one light, chosen by the movie frame the frame began with; in every frame,
    // the flicker's included.
    EXPECT_NE(a.Light0, a.Light1);
    EXPECT_EQ(a.Light0, vb.Movie_Frame < 4);
    EXPECT_FALSE(a.Lighting);
    EXPECT_EQ(a.Temp[0], run.Handle(First_Movie_Frame + vb.Movie_Frame));
    EXPECT_LT(MatrixDistance(a.Projection, Normal_View), 1e-6);

    if (phase == Phase::Icons) {
        // The frame ends with the icon: no tail, nothing steps.
        EXPECT_EQ(a.Angle_1, b.Angle_1);
        EXPECT_EQ(a.Angle_2, b.Angle_2);
        EXPECT_EQ(a.Offset_1, b.Offset_1);
        EXPECT_EQ(a.Temp[2], b.Temp[2]);
        EXPECT_EQ(va.Movie_Frame, vb.Movie_Frame);
        for (int i = 0; i < 2; i++)
            for (int c = 0; c < 4; c++) {
                EXPECT_EQ(a.Ambient[i][c], b.Ambient[i][c]);
                EXPECT_EQ(a.Diffuse[i][c], b.Diffuse[i][c]);
                EXPECT_EQ(Lights(a).Position[i][c], Lights(b).Position[i][c]);
            }
        return;
    }

    // The tail.
    EXPECT_EQ(a.Angle_1, s.Angle_1 + 1.0f);
    EXPECT_FLOAT_EQ(a.Offset_1, (Flashes(t) ? -1.5f : s.Offset_1) - 0.1f);
    EXPECT_EQ(va.Movie_Frame, (vb.Movie_Frame + 1) % 8);
    float angle2 = phase == Phase::Torus ? float(40 * std::sin(s.Angle_1 / 10.0)) : s.Angle_2;
    TailColours expected = ColoursOfTail(s.Angle_1, angle2);
    for (int i = 0; i < 2; i++)
        for (int c = 0; c < 4; c++) {
            SCOPED_TRACE("light " + std::to_string(i) + " component " + std::to_string(c));
            // The beat's Angle_2 reaches 40 radians: its last bit moves cos by ~4e-6.
            EXPECT_NEAR(a.Ambient[i][c], expected.Light[i][c], 2e-5);
            EXPECT_EQ(a.Diffuse[i][c], a.Ambient[i][c]);
        }
    EXPECT_FLOAT_EQ(a.Angle_2, std::cos((s.Angle_1 + 1.0f) / 10.0f));

    // The phase's own changes, and the state it leaves.
    Mat4 left = Identity();
    if (phase == Phase::Shot) {
        bool odd = s.Shot % 2 == 1;
        Vector3 eye = {s.Eye.vX, odd ? s.Eye.vY - 0.04 : s.Eye.vY + 0.04, s.Eye.vZ - 0.04};
        EXPECT_DOUBLE_EQ(a.Position.vX, eye.vX);
        EXPECT_DOUBLE_EQ(a.Position.vY, eye.vY);
        EXPECT_DOUBLE_EQ(a.Position.vZ, eye.vZ);
        EXPECT_EQ(a.View.vX, s.Centre.vX);
        EXPECT_EQ(a.View.vY, 0.0);
        EXPECT_EQ(a.View.vZ, 0.0);
        EXPECT_EQ(va.Shots[s.Shot - 1], 0);
        left = ShotCamera(s.Shot, s.Angle_1, eye, s.Centre);
        EXPECT_NEAR(AsFloat(a.Temp[2]), s.Bar + 0.055, 1e-6);
        EXPECT_FALSE(a.Blend);
        EXPECT_FALSE(a.DepthTest); // the last letter cube's
    } else {
        EXPECT_EQ(a.Position.vX, b.Position.vX);
        EXPECT_EQ(a.Position.vY, b.Position.vY);
        EXPECT_EQ(a.Position.vZ, b.Position.vZ);
        EXPECT_EQ(AsFloat(a.Temp[2]), phase == Phase::Black ? s.Bar : -2.5f);
        // Blending: on after a movie, off after a torus beat or a flash, else as it was.
        bool blend = phase == Phase::Movie || (phase == Phase::Black && !Flashes(t) && b.Blend);
        EXPECT_EQ(a.Blend, blend);
        EXPECT_EQ(a.DepthTest, phase != Phase::Torus); // the torus's cube turns it off
    }
    EXPECT_LT(MatrixDistance(a.ModelView, left), Matrix_Tolerance);
    // The lights' positions went through the matrix of the tail: the camera after a shot
    // (the world origin seen from the eye), the identity otherwise (at the eye).
    for (int i = 0; i < 2; i++) {
        const double expect[4] = {left.m[12], left.m[13], left.m[14], 1};
        for (int c = 0; c < 4; c++) EXPECT_NEAR(Lights(a).Position[i][c], expect[c], 1e-4);
    }
}

TEST_F(LetterTour, PhasesFollowTheTableAt50FpsAndFrameByFrame)
{
    for (const TourRun* run : {Fifty, Fine}) {
        ASSERT_TRUE(run->Play.Exited);
        for (size_t k = 0; k < run->Times.size(); k++) ExpectFrame(*run, k);
    }
    // At 50 fps each window holds 80 frames, the black window and the flicker 15 each.
    int counts[6] = {};
    for (size_t k = 0; k < Fifty->Times.size(); k++) counts[int(PhaseAt(Fifty->Times[k]))]++;
    EXPECT_EQ(counts[int(Phase::Shot)], 8 * 80);
    EXPECT_EQ(counts[int(Phase::Torus)], 4 * 80);
    EXPECT_EQ(counts[int(Phase::Movie)], 4 * 80);
    EXPECT_EQ(counts[int(Phase::Black)], 15);
    EXPECT_EQ(counts[int(Phase::Icons)], 15);
}

// The frames of the table's edges, frame by frame: what draws, whether it flashes, whether
// the tail runs.
struct EdgeCase {
    uint32_t Time;
    Phase Drawn;
    bool Flash, Tail;
};
const EdgeCase Edge_Cases[] = {
    {39601, Phase::Shot, false, true},   // the scene's first frame
    {41199, Phase::Shot, false, true},   // shot 1's last
    {41200, Phase::Black, true, true},   // a boundary: the beat flash and the tail
    {41201, Phase::Torus, true, true},   // a torus beat on the beat
    {41220, Phase::Torus, true, true},   // the beat's last millisecond
    {41221, Phase::Torus, false, true},  //
    {42800, Phase::Black, true, true},   //
    {42801, Phase::Shot, false, true},   // a beat time in a shot: no beat test there
    {44400, Phase::Black, true, true},   //
    {44401, Phase::Movie, false, true},  // nor in a movie
    {65199, Phase::Movie, false, true},  // the last movie frame
    {65200, Phase::Black, true, true},   // the last boundary
    {65210, Phase::Black, true, true},   // the black window's beat
    {65221, Phase::Black, false, true},  //
    {65300, Phase::Black, false, true},  // 65300 mod 400 = 100
    {65500, Phase::Black, false, true},  // a plain black frame with a tail
    {65501, Phase::Icons, false, false}, // the first icon, no tail
    {65799, Phase::Icons, false, false}, // the last, binding nothing
};

TEST_F(LetterTour, WindowEdgesBeatsBlackWindowAndFlicker)
{
    for (const EdgeCase& c : Edge_Cases) {
        SCOPED_TRACE("t = " + std::to_string(c.Time));
        size_t k = Fine->Index(c.Time);
        EXPECT_EQ(Fine->Drawn(k), c.Drawn);
        EXPECT_EQ(Fine->Shows(k).size(), c.Flash ? 2u : 1u);
        EXPECT_EQ(Fine->After(k).Angle_1 != Fine->Before(k).Angle_1, c.Tail);
        EXPECT_EQ(Fine->Values[k + 1].Movie_Frame != Fine->Values[k].Movie_Frame, c.Tail);
    }
    const HarnessFrame& black = Fine->Shows(Fine->Index(65500))[0].Picture;
    ASSERT_FALSE(black.Pixels.empty());
    EXPECT_TRUE(Fine->Shows(Fine->Index(65500))[0].AllBlack);
    // 65501 shows the spider, white on black, over the whole view.
    size_t icon = Fine->Index(65501);
    EXPECT_EQ(Fine->BoundIn(icon), std::vector<unsigned>{Fine->Handle(First_Icon)});
    EXPECT_GT(Fine->Shows(icon)[0].Mean, 10.0);
    EXPECT_TRUE(Fine->After(icon).Texture2D && Fine->After(icon).DepthTest);
    // Flicker frames leave blending as the last flash left it: off.
    EXPECT_FALSE(Fine->After(Fine->Index(65799)).Blend);
}

TEST_F(LetterTour, ShotsStartOnceThenStepRollAndLookAtTheirLetter)
{
    // Shot 1's first frame: one step down and in from (-6.5, 2.5, 5), no roll.
    const Probe& one = Fine->After(Fine->Index(39601));
    EXPECT_DOUBLE_EQ(one.Position.vX, -6.5);
    EXPECT_DOUBLE_EQ(one.Position.vY, 2.46);
    EXPECT_DOUBLE_EQ(one.Position.vZ, 4.96);
    EXPECT_LT(MatrixDistance(one.ModelView, LookAt({-6.5, 2.46, 4.96}, {-5.3, 0, 0}, {0, 1, 0})),
              Matrix_Tolerance);
    EXPECT_EQ(one.Up.vY, 1.0);
    // Shot 2's: one step up.
    const Probe& two = Fine->After(Fine->Index(42801));
    EXPECT_DOUBLE_EQ(two.Position.vX, -2.5);
    EXPECT_DOUBLE_EQ(two.Position.vY, -1.96);
    EXPECT_DOUBLE_EQ(two.Position.vZ, 4.96);
    EXPECT_LT(MatrixDistance(two.ModelView, LookAt({-2.5, -1.96, 4.96}, {-3.8, 0, 0}, {0, 1, 0})),
              Matrix_Tolerance);

    // The roll's sign by shot number, 20 frames into each shot at 50 fps: counter-clockwise
    // (about +z) in odd shots, clockwise in even ones, and not the other way.
    for (int shot = 1; shot <= 8; shot++) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        size_t k = Fifty->Index(39610 + 3200 * uint32_t(shot - 1) + 400);
        const Probe& a = Fifty->After(k);
        float roll = Fifty->Before(k).Angle_1;
        EXPECT_EQ(roll, 20.0f);
        Mat4 look = LookAt(a.Position, a.View, {0, 1, 0});
        double sign = shot % 2 == 1 ? 1 : -1;
        EXPECT_LT(MatrixDistance(a.ModelView, Rotate(roll, 0, 0, sign) * look), Matrix_Tolerance);
        EXPECT_GT(MatrixDistance(a.ModelView, Rotate(roll, 0, 0, -sign) * look), 0.1);
    }

    // Back in shot 1's window after all eight shots: the start values are not applied again;
    // Angle_1 and the eye go on from where the scene left them.
    size_t again = Fine->Index(41150);
    const Probe& b = Fine->Before(again);
    const Probe& a = Fine->After(again);
    EXPECT_GT(b.Angle_1, 10.0f);
    EXPECT_EQ(a.Angle_1, b.Angle_1 + 1.0f);
    EXPECT_DOUBLE_EQ(a.Position.vZ, b.Position.vZ - 0.04);
    EXPECT_EQ(a.View.vX, b.View.vX);
    EXPECT_LT(MatrixDistance(a.ModelView, ShotCamera(1, b.Angle_1, a.Position, a.View)),
              Matrix_Tolerance);

    // Under every shot's camera: the letter cubes in the name's order along the axis, the
    // rods on it, the walls lit by the one light on.
    for (const TourRun* run : {Fifty, Fine})
        for (size_t k = 0; k < run->Times.size(); k++) {
            int shot = 0;
            if (PhaseAt(run->Times[k], &shot) != Phase::Shot) continue;
            SCOPED_TRACE("t = " + std::to_string(run->Times[k]));
            Start s = StartOf(*run, k);
            const Probe& after = run->After(k);
            Mat4 camera = ShotCamera(shot, s.Angle_1, after.Position, after.View);
            std::vector<const LoggedCall*> letters;
            for (const LoggedCall* c : run->CallsOf(k, GlCall::Bind))
                if (c->Name >= run->Handle(35) && c->Name <= run->Handle(40)) letters.push_back(c);
            ASSERT_EQ(letters.size(), 8u);
            for (int i = 0; i < 8; i++) {
                EXPECT_EQ(letters[size_t(i)]->Name, run->Handle(Letter_Order[i]));
                EXPECT_LT(MatrixDistance(letters[size_t(i)]->State->ModelView,
                                         camera * Translate(-5.3 + 1.5 * i, 0, 0)),
                          Matrix_Tolerance);
                EXPECT_TRUE(letters[size_t(i)]->State->Lighting);
            }
            std::vector<const LoggedCall*> rods = run->CallsOf(k, GlCall::Cylinder);
            ASSERT_EQ(rods.size(), 2u);
            Mat4 rod =
                camera * Rotate(90, 0, 1, 0) * Rotate(s.Angle_1, 0, 0, 1) * Translate(0, 0, -9);
            EXPECT_LT(MatrixDistance(rods[0]->State->ModelView, rod), Matrix_Tolerance);
            EXPECT_LT(MatrixDistance(rods[1]->State->ModelView, rod * Rotate(s.Angle_1, 0, 0, 1)),
                      Matrix_Tolerance);
        }
}

TEST_F(LetterTour, LightsOneAtATimeWithTheTailsColours)
{
    // The first frame's tunnel is lit by light 0 alone, with OpenGL's defaults; the second
    // frame's by the colours and position of the first tail.
    for (const TourRun* run : {Fifty, Fine}) {
        size_t first = run->Index(run == Fifty ? 39610 : 39601);
        for (size_t k : {first, first + 1}) {
            SCOPED_TRACE("t = " + std::to_string(run->Times[k]));
            const LoggedCall* walls = nullptr;
            for (const LoggedCall* c : run->CallsOf(k, GlCall::Bind))
                if (c->Name == run->Handle(Tunnel_Wall)) walls = c;
            ASSERT_NE(walls, nullptr);
            const GlState& lit = *walls->State;
            EXPECT_TRUE(lit.Lighting);
            EXPECT_TRUE(lit.Light0);
            EXPECT_FALSE(lit.Light1);
            EXPECT_FALSE(lit.ColorMaterial);
            const Probe& tail = run->Before(k); // what the frame before left
            for (int c = 0; c < 4; c++) {
                float defaultAmbient[4] = {0, 0, 0, 1}, defaultDiffuse[4] = {1, 1, 1, 1};
                float defaultPosition[4] = {0, 0, 1, 0};
                bool defaults = k == first;
                EXPECT_EQ(lit.Ambient[0][c], defaults ? defaultAmbient[c] : tail.Ambient[0][c]);
                EXPECT_EQ(lit.Diffuse[0][c], defaults ? defaultDiffuse[c] : tail.Diffuse[0][c]);
                EXPECT_EQ(lit.Position[0][c],
                          defaults ? defaultPosition[c] : Lights(tail).Position[0][c]);
            }
        }
    }
    // The first tail: Angle_1 0 -> 1, a = 0.1, Angle_2 from the first frame: 0.
    const Probe& tail = Fine->After(Fine->Index(39601));
    EXPECT_NEAR(tail.Ambient[0][0], 0.299500, 1e-6); // 3 sin 0.1
    EXPECT_NEAR(tail.Ambient[0][1], 1.5, 1e-7);      // 1.5 cos 0
    EXPECT_NEAR(tail.Ambient[0][2], 2.985062, 1e-6); // 3 cos(sin 0.1)
    EXPECT_NEAR(tail.Ambient[1][0], 2.985013, 1e-6); // 3 cos 0.1
    EXPECT_NEAR(tail.Ambient[1][1], 0.149501, 1e-6); // 1.5 sin(sin 0.1)
    EXPECT_NEAR(tail.Ambient[1][2], 2.516284, 1e-6); // 3 sin(cos 0.1)
    EXPECT_EQ(tail.Ambient[0][3], 0.0f);
    EXPECT_FLOAT_EQ(tail.Angle_2, std::cos(0.1f));
    // The first tail of shot 2 at 50 fps: Angle_1 reset to 0, so again a = 0.1; light 0's
    // green from the Angle_2 the torus window's last tail left.
    size_t shot2 = Fifty->Index(42810);
    const Probe& before2 = Fifty->Before(shot2);
    const Probe& after2 = Fifty->After(shot2);
    EXPECT_NEAR(after2.Ambient[0][0], 0.299500, 1e-6);
    EXPECT_FLOAT_EQ(after2.Ambient[0][1], 1.5f * std::cos(before2.Angle_2));
    EXPECT_NE(before2.Angle_2, 0.0f);
    // After a torus beat light 0's green comes from the beat's swing 40 sin(Angle_1 / 10),
    // not from the cos a that the frame before left.
    size_t beat = Fifty->Index(41610);
    const Probe& b = Fifty->Before(beat);
    float swing = float(40 * std::sin(b.Angle_1 / 10.0));
    EXPECT_NEAR(Fifty->After(beat).Ambient[0][1], 1.5f * std::cos(swing), 2e-5);
    EXPECT_GT(std::abs(1.5f * std::cos(swing) - 1.5f * std::cos(b.Angle_2)), 0.01);

    // At 50 fps the light on switches every four frames through the whole scene (but the
    // flicker, where the movie frame stands still).
    int run = 0;
    bool light0 = true;
    for (size_t k = Fifty->Index(39610); Fifty->Times[k] < 65500; k++) {
        const Probe& a = Fifty->After(k);
        if (k > Fifty->Index(39610) && a.Light0 != light0) {
            EXPECT_EQ(run, 4) << "t = " << Fifty->Times[k];
            run = 0;
        }
        light0 = a.Light0;
        run++;
    }
}

TEST_F(LetterTour, TorusBeatThrowsTheCubeBackAndWidensTheViewForTheTori)
{
    for (const TourRun* run : {Fifty, Fine})
        for (size_t k = 0; k < run->Times.size(); k++) {
            if (PhaseAt(run->Times[k]) != Phase::Torus) continue;
            SCOPED_TRACE("t = " + std::to_string(run->Times[k]));
            Start s = StartOf(*run, k);
            float swing = float(40 * std::sin(s.Angle_1 / 10.0));
            std::vector<const LoggedCall*> binds = run->CallsOf(k, GlCall::Bind);
            ASSERT_EQ(binds.size(), 6u);
            // The cube: front face opaque, the movie frame as its picture at depth Offset_1,
            // tipped by the swing about (1, 1, 0).
            EXPECT_EQ(binds[0]->Name, run->Handle(Cube_Front));
            EXPECT_FALSE(binds[0]->State->Blend);
            EXPECT_EQ(binds[1]->Name, run->Handle(First_Movie_Frame + run->Values[k].Movie_Frame));
            EXPECT_LT(MatrixDistance(binds[1]->State->ModelView,
                                     Translate(0, 0, s.Offset_1) * Rotate(swing, 1, 1, 0)),
                      Matrix_Tolerance);
            EXPECT_LT(MatrixDistance(binds[1]->State->Projection, Normal_View), 1e-6);
            // The tori: CubeFront, ConeNet, WarningCard under the 165-degree view, added at
            // alpha 0.5 without depth test, turned by 2 Angle_1 and tipped by half the swing.
            Mat4 tori = Translate(0, 0, -5) * Rotate(90, 0, 1, 0) * Rotate(2 * s.Angle_1, 0, 0, 1) *
                        Rotate(swing / 2, 1, 0, 0);
            const int texture[3] = {Cube_Front, Cone_Net, Warning_Card};
            for (int i = 0; i < 3; i++) {
                const GlState& at = *binds[size_t(3 + i)]->State;
                EXPECT_EQ(binds[size_t(3 + i)]->Name, run->Handle(texture[i]));
                EXPECT_LT(MatrixDistance(at.ModelView, tori), Matrix_Tolerance);
                EXPECT_LT(MatrixDistance(at.Projection, Wide_View), 1e-6);
                EXPECT_TRUE(at.Blend);
                EXPECT_FALSE(at.DepthTest);
                EXPECT_FALSE(at.GenS);
                EXPECT_EQ(at.Colour[3], 0.5f);
            }
            std::vector<const LoggedCall*> views = run->CallsOf(k, GlCall::Perspective);
            ASSERT_EQ(views.size(), 2u);
            EXPECT_EQ(views[0]->Value[0], 165.0);
            EXPECT_EQ(views[1]->Value[0], 45.0);
        }

    // The beat at 41201: the flash shows 4120 exactly as the boundary's flash at 41200 does
    // (the flash covers the cube and tori); the cube comes back to -1.5, the tail takes it
    // to -1.6, and there the next frame draws it.
    auto flash = [](uint32_t t) -> const HarnessFrame& {
        return Fine->Shows(Fine->Index(t))[0].Picture;
    };
    ASSERT_FALSE(flash(41200).Pixels.empty());
    for (uint32_t t = 41201; t <= 41209; t++) EXPECT_EQ(MaxDifference(flash(41200), flash(t)), 0);
    EXPECT_GT(MaxDifference(flash(41200), flash(41210)), 200);
    EXPECT_EQ(Fine->After(Fine->Index(41201)).TimeText, "41201");
    for (uint32_t t : {41201u, 41220u}) {
        size_t k = Fine->Index(t);
        EXPECT_FLOAT_EQ(Fine->After(k).Offset_1, -1.6f);
        const LoggedCall* cube = Fine->CallsOf(k + 1, GlCall::Bind)[1];
        EXPECT_NEAR(cube->State->ModelView[14], -1.6, 1e-6);
    }
    // Between beats the cube recedes 0.1 per frame.
    EXPECT_FLOAT_EQ(Fine->After(Fine->Index(41222)).Offset_1, -1.8f);
}

TEST_F(LetterTour, MovieCyclesItsFramesAndLeavesBlendingOnForTheWalls)
{
    // Movie frames bind the eight records in turn, one per frame, with blending on, and
    // cover the view.
    size_t from = Fine->Index(44410);
    for (size_t k = from; k <= Fine->Index(44420); k++) {
        SCOPED_TRACE("t = " + std::to_string(Fine->Times[k]));
        std::vector<const LoggedCall*> binds = Fine->CallsOf(k, GlCall::Bind);
        ASSERT_EQ(binds.size(), 1u);
        EXPECT_TRUE(binds[0]->State->Blend);
        int record = First_Movie_Frame + int((Fine->Values[from].Movie_Frame + (k - from)) % 8);
        EXPECT_EQ(binds[0]->Name, Fine->Handle(record));
        EXPECT_TRUE(Fine->After(k).Blend);
    }
    for (uint32_t t : {44410u, 44411u}) {
        const HarnessFrame& f = Fine->Shows(Fine->Index(t))[0].Picture;
        ASSERT_FALSE(f.Pixels.empty());
        for (int x : {0, f.Width - 8})
            for (int y : {0, f.Height - 8}) EXPECT_GT(MeanOver(f, x, y, x + 8, y + 8), 20.0);
    }
    EXPECT_GT(MaxDifference(Fine->Shows(from)[0].Picture, Fine->Shows(from + 1)[0].Picture), 50);

    // The walls are drawn in the blending the frame before left: added on the first frame
    // of a shot right after a movie frame (shots 3, 5 and 7 at 50 fps; shot 1 follows the
    // row, and the black window follows the last movie), opaque after a shot frame.
    int blended = 0;
    for (size_t k = 0; k < Fifty->Times.size(); k++) {
        if (PhaseAt(Fifty->Times[k]) != Phase::Shot) continue;
        for (const LoggedCall* c : Fifty->CallsOf(k, GlCall::Bind)) {
            if (c->Name != Fifty->Handle(Tunnel_Wall)) continue;
            bool afterMovie = PhaseAt(Fifty->Times[k - 1]) == Phase::Movie;
            EXPECT_EQ(c->State->Blend, afterMovie) << "t = " << Fifty->Times[k];
            EXPECT_EQ(c->State->BlendDst, GL_ONE);
            blended += c->State->Blend;
        }
    }
    EXPECT_EQ(blended, 3);
}

} // namespace
