// letter_row.cpp -- the third scene (26300 < t < 39600 ms): eight pairs of 800 ms halves.
//
// Half A: inside a swaying tunnel of three coinciding cones, a camera pans along a row of
// eight letter cubes spelling the group's name. Half B: the viewer at the centre of a textured
// box tumbling around it (165-degree view), one tumbling letter cube in front, the k-th letter
// in the k-th half B. Every 400 ms beat first presents a white frame with the running time.
// After the eighth half B: 200 ms of black, then 300 ms of icon flicker.
//
// Half A number k is 26300 + 1600k < t < 27100 + 1600k, half B number k is
// 27100 + 1600k < t < 27900 + 1600k, every window open at both ends: on the boundaries and for
// 39100 <= t <= 39300 neither half draws and the frame stays black (motion still steps).
//
// The scene sets no colour and switches no blending for its tunnel and box: they are drawn
// with what the drawing before left. On the scene's first frame that is the cone tunnel's
// icon flicker (additive, colour (1, 1, 1, 1): the cones add up); on later frames the last
// picture cube of the frame before (blending off, colour (1, 1, 1, 0.6): opaque cones and an
// opaque box); on beat frames the time flash (blending off, black: black cones, black box).

#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/geometry.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "scenes/timeline.h"

namespace {

constexpr uint32_t Row_Half = 800;            // length of one half; the first A follows Row_Start
constexpr uint32_t Row_Halves_End = 39100;    // the eighth half B ends before this
constexpr uint32_t Row_Flicker_Start = 39300; // icon flicker for 39300 < t < 39600

// The name, one Letters record per cube: T A S O L A K S (records 35 36 37 38 39 36 40 37).
Texture* const Letter_Order[8] = {&Letters[0], &Letters[1], &Letters[2], &Letters[3],
                                  &Letters[4], &Letters[1], &Letters[5], &Letters[2]};

} // namespace

void DrawLetterRow()
{
    uint32_t t = CurrentTime;

    if (Part_3 == 1) {
        Part_3 = 0;
        Angle_1 = 0.0f;
        Angle_2 = 0.0f;
        Camera_View = Vector3{-5.3, 0.0, 0.0};
        Camera_UpVector = Vector3{0.0, 1.0, 0.0};
        Camera_Position = Vector3{-5.3, -1.2, 2.0};
    }

    // Blending itself is left as it is.
    glStartFrame();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    // The last 300 ms: icons only, and nothing steps.
    if (DrawIconFlicker(Row_Flicker_Start)) return;

    // The white frame with the running time is presented now; this frame then goes on over
    // the back buffer without a new clear, with blending off and the colour black.
    if (IsBeat()) glTimeFlash(Time_Text);

    // Which half: k counts the pairs, the phase inside a pair picks A (first 800 ms) or B.
    bool halfA = false, halfB = false;
    uint32_t k = 0;
    if (t > Row_Start && t < Row_Halves_End) {
        k = (t - Row_Start) / (2 * Row_Half);
        uint32_t phase = (t - Row_Start) % (2 * Row_Half);
        halfA = phase > 0 && phase < Row_Half;
        halfB = phase > Row_Half;
    }

    if (halfA) {
        // Tunnel in eye space: apex 15 ahead, open end 5 behind the viewer, the axis swaying.
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -15.0f);
        glRotatef(static_cast<float>(20.0 * std::sin(double(Angle_1))), 0.0f, 1.0f, 0.0f);
        glRotatef(static_cast<float>(10.0 * std::cos(double(Angle_1))), 1.0f, 0.0f, 0.0f);
        glRotatef(Angle_2, 0.0f, 0.0f, 1.0f);

        gluQuadricDrawStyle(Quadric, GLU_FILL);
        glBindTexture(GL_TEXTURE_2D, ConeNet.Handle);
        glRotatef(Angle_2, 0.0f, 0.0f, 1.0f);
        glDrawCone();

        glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
        glRotatef(Angle_2, 0.0f, 0.0f, 1.0f);
        glDrawCone();

        gluQuadricDrawStyle(Quadric, GLU_LINE);
        glRotatef(Angle_2, 0.0f, 0.0f, 1.0f);
        glDrawCone();
        glPopMatrix();

        // Letter row in world space, seen through the panning camera. Only the first cube's
        // front face is added; each picture cube ends with blending off.
        glEnable(GL_BLEND);
        glLookAt(Camera_Position, Camera_View, Camera_UpVector);
        glPushMatrix();
        glTranslatef(-5.3f, 0.0f, 0.0f);
        for (int i = 0; i < 8; i++) {
            glDrawPictureCube(Letter_Order[i]->Handle);
            glTranslatef(1.5f, 0.0f, 0.0f);
        }
        glPopMatrix();
    }

    if (halfB) {
        // The box room under the 165-degree view, the viewer at its centre. Same geometry
        // twice without blending or depth test: the Streaks pass covers the CubeMain pass.
        glPushMatrix();
        glSetPerspective(Screen_Width, Screen_Height, FoV_3);
        glRotatef(Angle_2, 1.0f, 0.0f, 0.0f);
        glRotatef(Angle_2, 0.0f, 1.0f, 0.0f);
        glBindTexture(GL_TEXTURE_2D, CubeMain.Handle);
        glDrawCube(3);
        glBindTexture(GL_TEXTURE_2D, Streaks.Handle);
        glDrawCube(3);
        glSetPerspective(Screen_Width, Screen_Height, FoV_1);
        glPopMatrix();

        // The k-th letter, tumbling 2 units ahead; no camera in this half.
        glTranslatef(0.0f, 0.0f, -2.0f);
        glRotatef(Angle_2, 1.0f, 0.0f, 0.0f);
        glRotatef(Angle_2, 0.0f, 1.0f, 0.0f);
        glDrawPictureCube(Letter_Order[k]->Handle);
    }

    // One fixed step per drawn frame, black frames included. The angles are single
    // precision, stored back after each addition; the camera is double.
    Angle_1 = static_cast<float>(Angle_1 + 0.135);
    Angle_2 = static_cast<float>(Angle_2 + 2.0);
    Camera_Position.vY = std::sin(double(Angle_1));
    Camera_View.vX = Camera_View.vX + 0.015;
    Camera_Position.vX = Camera_Position.vX + 0.015;
}
