// letter_tour.cpp -- the fourth scene (39600 < t < 65800 ms): sixteen phases of 1600 ms.
//
// Letter shots (phases 0, 2, ..., 14): the camera glides and rolls towards one letter cube
// after another inside the lit tunnel of letter_tunnel.cpp while a glowing bar sweeps across
// the picture. Torus beats (phases 1, 5, 9, 13): a tumbling cube showing the movie frame
// before three horn tori seen through the 165-degree lens, thrown back to the viewer on every
// beat. Movies (phases 3, 7, 11, 15): the eight movie frames as a full-view picture, one per
// frame. Then black up to 65500, and 300 ms of icon flicker. Each phase window is open at both
// ends: a frame on a boundary (a multiple of 400, so a beat) draws no phase, only the beat
// flash. Every frame but the flicker ends with the frame tail, which steps the angles, the
// cube depth, the lights' colours and the movie frame.
//
// All motion advances per drawn frame. Lighting is on only around the tunnel; which of the
// two lights is on follows the movie frame, and the colours and positions a tail sets light
// the next frame's tunnel (the scene's first frame is lit by light 0's OpenGL defaults).
//
// State handed from frame to frame, since each phase starts from what the last frame left:
// blending on after a movie frame (the next shot's walls are then added), off after a shot,
// a torus beat or a flash. The tunnel leaves the depth test off for the sweep bar.

#include <cmath>
#include <initializer_list>

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/geometry.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/letter_tour.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "scenes/timeline.h"

uint8_t Shot_1 = 1, Shot_2 = 1, Shot_3 = 1, Shot_4 = 1, Shot_5 = 1, Shot_6 = 1, Shot_7 = 1,
        Shot_8 = 1;
uint8_t Movie_Frame = 0;
float Light0_Ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float Light0_Diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float Light0_Position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float Light1_Ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float Light1_Diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float Light1_Position[4] = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {

constexpr uint32_t Phase_Length = 1600;        // ms per phase, from Tour_Start
constexpr uint32_t Phase_Count = 16;           // the phases end at 65200; black follows
constexpr uint32_t Tour_Flicker_Start = 65500; // icon flicker for 65500 < t < 65800
constexpr float Bar_Start = -2.5f;             // the sweep bar's x when a shot begins
constexpr double Bar_Step = 0.055;             // the bar moves right this much per shot frame
constexpr float Cube_Start = -1.5f;            // the torus beat's cube depth, set on each beat
constexpr double Cube_Recede = 0.1;            // the cube recedes this much per frame
constexpr uint8_t Movie_Length = 8;            // frames in the movie loop

uint8_t* const Shot_Flags[8] = {&Shot_1, &Shot_2, &Shot_3, &Shot_4,
                                &Shot_5, &Shot_6, &Shot_7, &Shot_8};

// The bar in eye space over the tunnel, additive (the tunnel left the depth test off): a
// band 5 high at depth 5 fading in to blue up to Temp_3 + 0.1, a white strip from Temp_3 to
// Temp_3 + 0.1, and the flare and the glow spinning on it at 3.5 and 7 times the roll.
void DrawSweepBar()
{
    const float x = Temp_3.Float();
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glTranslatef(x, 0.0f, -5.0f);
    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glVertex3f(-0.8f, 2.5f, 0.0f);
    glColor4f(0.0f, 0.0f, 1.0f, 0.4f);
    glVertex3f(0.1f, 2.5f, 0.0f);
    glColor4f(0.0f, 0.0f, 1.0f, 0.4f);
    glVertex3f(0.1f, -2.5f, 0.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glVertex3f(-0.8f, -2.5f, 0.0f);
    glColor4f(0.0f, 0.0f, 1.0f, 0.4f);
    glVertex3f(0.0f, 2.5f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    glVertex3f(0.1f, 2.5f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    glVertex3f(0.1f, -2.5f, 0.0f);
    glColor4f(0.0f, 0.0f, 1.0f, 0.4f);
    glVertex3f(0.0f, -2.5f, 0.0f);
    glEnd();

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Flare.Handle);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glRotatef(3.5f * Angle_1, 0.0f, 0.0f, -1.0f);
    glDrawSquare();
    glBindTexture(GL_TEXTURE_2D, Glow.Handle);
    glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
    glRotatef(3.5f * Angle_1, 0.0f, 0.0f, -1.0f); // on top of the flare's turn: 7 Angle_1
    glDrawSquare();
    glPopMatrix();
    glDisable(GL_BLEND);

    Temp_3.SetFloat(static_cast<float>(x + Bar_Step));
}

// Letter shot k (1..8) with row k of Shot_Table. The start values come on the shot's first
// frame only; the eye steps in every frame, that one included. The roll goes onto the
// identity before the look-at, so the whole picture turns about the view axis:
// counter-clockwise in odd shots, clockwise in even ones.
void DrawLetterShot(int k)
{
    const double* row = Shot_Table[k - 1];
    const bool odd = k % 2 == 1;
    if (*Shot_Flags[k - 1] == 1) {
        *Shot_Flags[k - 1] = 0;
        Angle_1 = static_cast<float>(row[0]);
        Camera_View = Vector3{row[1], row[2], row[3]};
        Camera_Position = Vector3{row[4], row[5], row[6]};
    }
    Camera_Position.vY = odd ? Camera_Position.vY - row[7] : Camera_Position.vY + row[7];
    Camera_Position.vZ = Camera_Position.vZ - row[8];

    glRotatef(Angle_1, 0.0f, 0.0f, odd ? 1.0f : -1.0f);
    glLookAt(Camera_Position, Camera_View, Camera_UpVector);
    glEnable(GL_LIGHTING);
    DrawLetterTunnel();
    glDisable(GL_LIGHTING);
    DrawSweepBar();
}

// The cube at depth Offset_1 tipped by Angle_2 about (1, 1, 0), drawn opaque with its own
// depth test; then three horn tori under the 165-degree view, added at alpha 0.5 without
// depth test, turning with 2 Angle_1 and tipped by Angle_2 / 2. Angle_2 stays as set here
// for the frame tail's light 0 green.
void DrawTorusBeat()
{
    Temp_3.SetFloat(Bar_Start);
    glPushMatrix();
    Angle_2 = static_cast<float>(40.0 * std::sin(Angle_1 / 10.0));
    glTranslatef(0.0f, 0.0f, Offset_1);
    glRotatef(Angle_2, 1.0f, 1.0f, 0.0f);
    glDisable(GL_BLEND);
    glDrawPictureCube(Temp_1.Name());
    glPopMatrix();

    glPushMatrix();
    glSetPerspective(Screen_Width, Screen_Height, FoV_3);
    glEnable(GL_BLEND);
    glTranslatef(0.0f, 0.0f, -5.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(2.0f * Angle_1, 0.0f, 0.0f, 1.0f);
    glRotatef(Angle_2 / 2.0f, 1.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glDrawTorus(Torus_Major, Torus_Minor, 32, 24, GL_TRIANGLE_STRIP);
    glBindTexture(GL_TEXTURE_2D, ConeNet.Handle);
    glDrawTorus(Torus_Major, Torus_Minor, 32, 24, GL_TRIANGLE_STRIP);
    glBindTexture(GL_TEXTURE_2D, WarningCard.Handle);
    glDrawTorus(Torus_Major, Torus_Minor, 32, 24, GL_LINES);
    glDisable(GL_BLEND);
    glSetPerspective(Screen_Width, Screen_Height, FoV_1);
    glPopMatrix();
}

// The movie frame of this frame as a picture larger than the view, added; blending stays
// on for the next frame.
void DrawMovie()
{
    Temp_3.SetFloat(Bar_Start);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, Temp_1.Name());
    glTranslatef(0.0f, 0.0f, -1.8f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDrawQuad();
    glPopMatrix();
}

// On a beat the white frame with the running time is presented now and the cube comes back
// to the viewer. Nothing more is drawn in this frame.
void TestBeat()
{
    if (IsBeat()) {
        glTimeFlash(Time_Text);
        Offset_1 = Cube_Start;
    }
}

// Ends every frame but the flicker. The light colours are single precision throughout and
// unclamped (they swing below 0 and above 1); each light's ambient and diffuse are the same.
// The positions go through the model-view of this moment: the camera after a shot, so the
// lights sit at the tunnel's centre; the identity otherwise, so they sit at the eye.
void StepFrameTail()
{
    Angle_1 = static_cast<float>(Angle_1 + 1.0);
    Offset_1 = static_cast<float>(Offset_1 - Cube_Recede);

    const float a = Angle_1 / 10.0f; // radians
    const float sinA = std::sin(a);
    const float cosA = std::cos(a);
    // Angle_2 here: 0 on the scene's first frame, the torus beat's swing after a beat,
    // otherwise cos a of the frame before.
    Light0_Ambient[0] = Light0_Diffuse[0] = 3.0f * sinA;
    Light0_Ambient[1] = Light0_Diffuse[1] = 1.5f * std::cos(Angle_2);
    Light0_Ambient[2] = Light0_Diffuse[2] = 3.0f * std::cos(sinA);
    Light1_Ambient[0] = Light1_Diffuse[0] = 3.0f * cosA;
    Light1_Ambient[1] = Light1_Diffuse[1] = 1.5f * std::sin(sinA);
    Light1_Ambient[2] = Light1_Diffuse[2] = 3.0f * std::sin(cosA);
    Angle_2 = cosA;

    glLightfv(GL_LIGHT0, GL_AMBIENT, Light0_Ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, Light0_Diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, Light0_Position);
    glLightfv(GL_LIGHT1, GL_AMBIENT, Light1_Ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, Light1_Diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, Light1_Position);

    Movie_Frame = static_cast<uint8_t>((Movie_Frame + 1) % Movie_Length);
}

} // namespace

void DrawLetterTour()
{
    if (Part_4 == 1) {
        Part_4 = 0;
        Angle_1 = 0.0f;
        Angle_2 = 0.0f;
        Offset_1 = Cube_Start;
        Temp_3.SetFloat(Bar_Start);
        Camera_UpVector = Vector3{0.0, 1.0, 0.0};
    }

    // Blending itself is left as the last frame left it.
    glStartFrame();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    Temp_1.SetName(MovieFrames[Movie_Frame].Handle);
    // Light 0 for movie frames 0..3, light 1 for 4..7: each on for four frames in turn.
    if (Movie_Frame < 4) {
        glEnable(GL_LIGHT0);
        glDisable(GL_LIGHT1);
    } else {
        glEnable(GL_LIGHT1);
        glDisable(GL_LIGHT0);
    }

    // The last 300 ms: icons only; no tail, so nothing steps.
    if (DrawIconFlicker(Tour_Flicker_Start)) return;

    // The phase window holding t, if any: shots in the even ones, torus beats and movies
    // alternating in the odd ones. Boundaries and 65200..65500 are the black window.
    int phase = -1;
    for (uint32_t w = 0; w < Phase_Count; w++)
        if (Within(Tour_Start + Phase_Length * w, Tour_Start + Phase_Length * (w + 1)))
            phase = int(w);
    if (phase < 0) {
        TestBeat();
    } else if (phase % 2 == 0) {
        DrawLetterShot(phase / 2 + 1);
    } else if (phase % 4 == 1) {
        DrawTorusBeat();
        TestBeat();
    } else {
        DrawMovie();
    }

    StepFrameTail();
}

void ResetLetterTourState()
{
    for (uint8_t* flag : Shot_Flags) *flag = 1;
    Movie_Frame = 0;
    for (float* colour : {Light0_Ambient, Light0_Diffuse, Light1_Ambient, Light1_Diffuse})
        for (int i = 0; i < 4; i++) colour[i] = 0.0f;
    for (float* position : {Light0_Position, Light1_Position}) {
        position[0] = position[1] = position[2] = 0.0f;
        position[3] = 1.0f;
    }
}
