// greetings.cpp -- the fifth scene (65800 < t < 79000 ms): the eye on the axis of three
// spinning cones, one unit in from their apex, looking out along them at a point that circles
// the axis; a cube room around the eye under the 165-degree view; a closed chain of 63 glowing
// sprites (the bobs) on a looping curve; and eight greeting names one after another.
//
// Everything is added (GL_SRC_ALPHA, GL_ONE) without the depth test. All motion steps once
// per drawn frame; CurrentTime only picks the name. Each name's window opens with one white
// flash frame (the scene's first frame flashes twice: its own and the first name's) and sets
// the name's alpha to 1, which then falls by 0.012 per frame without clamping: below 0 the
// name adds nothing.
//
// A name's first frame: the flash discards the picture drawn so far and loads the identity, so
// the name goes alone into the back buffer the swap left, placed from the identity, in the
// colour taken before the alpha was set back to 1 (0 for the first name, what the previous
// name's fade reached for the others). From the next frame on the name stands at its place.
//
// Needs from the scene before: lighting and texture generation off. Leaves for the credits:
// additive blending on, depth test off, 2D texturing off, Glow bound, colour
// (1, 1, 1, Scene_Color) as taken before the names, the quadric drawing lines, the 45-degree
// projection; angles, camera, Scene_Color and Bob_Phase as the last frame left them.

#include "scenes/greetings.h"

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

uint8_t Greet_1 = 1, Greet_2 = 1, Greet_3 = 1, Greet_4 = 1, Greet_5 = 1, Greet_6 = 1, Greet_7 = 1,
        Greet_8 = 1;
float Bob_Phase = 0.0f;
float Bob_X = 0.0f, Bob_Y = 0.0f;
float Bob_Corner = 0.0f;

// Each window closes where the next one opens; the first opens with the scene and lasts
// 1825 ms, the others 1625 ms. X puts each name a little right of the view's centre; in the
// bold face (one em = 1 unit) MARSHVEL, GRENSTAVE and WOLLARDIN reach the right edge of a 4:3
// view and lose the right part of their last letter.
const Greeting Greetings[Greeting_Count] = {
    {&Greet_1, Greetings_Start, 67625, -1.8f, "BRAMLEKIT"},
    {&Greet_2, 67625, 69250, -1.45f, "FOLDWIRE"},
    {&Greet_3, 69250, 70875, -1.65f, "QUENTALIS"},
    {&Greet_4, 70875, 72500, -1.3f, "MARSHVEL"},
    {&Greet_5, 72500, 74125, -0.3f, "TOLPA"},
    {&Greet_6, 74125, 75750, -1.6f, "GRENSTAVE"},
    {&Greet_7, 75750, 77375, -1.75f, "WOLLARDIN"},
    {&Greet_8, 77375, Credits_Start, -1.85f, "SKIVORNAL"},
};

namespace {

constexpr double Orbit_Radius = 10.0;  // the look-at point's circle about the z axis
constexpr double Orbit_Divisor = 50.0; // Angle_1 / 50 is its angle in radians
constexpr double Name_Fade = 0.012;    // a name's alpha falls this much per frame
constexpr float Bob_Half = 0.3f;       // half the side of a sprite
constexpr float Bob_Depth = -5.0f;     // the sprites' z in the caller's space
constexpr double Bob_Step = 0.1;       // curve parameter from one sprite to the next

// sin(a p) + cos(b p) at p = Bob_Phase, in single precision: the partial sum in Temp_1, the
// factor in Temp_2.
float CurveSum(float a, float b)
{
    float p = Bob_Phase;
    Temp_2.SetFloat(a);
    Temp_1.SetFloat(std::sin(Temp_2.Float() * p));
    Temp_2.SetFloat(b);
    Temp_1.SetFloat(Temp_1.Float() + std::cos(Temp_2.Float() * p));
    return Temp_1.Float();
}

// One corner of the sprite around (Bob_X, Bob_Y): texture coordinate, then the vertex offset
// by (dx, dy), its x kept in Temp_3 and its y in Bob_Corner.
void SendCorner(float s, float t, float dx, float dy)
{
    Temp_3.SetFloat(Bob_X + dx);
    Bob_Corner = Bob_Y + dy;
    glTexCoord2f(s, t);
    glVertex3f(Temp_3.Float(), Bob_Corner, Bob_Depth);
}

} // namespace

void DrawBobs()
{
    for (int i = 0; i < Bob_Count; i++) {
        Bob_X = CurveSum(2.0f, 3.0f);
        Bob_Y = CurveSum(3.0f, 2.0f);

        glPushMatrix();
        glBindTexture(GL_TEXTURE_2D, Glow.Handle);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // The glow upright: texture row t = 0 on the top edge.
        glBegin(GL_QUADS);
        SendCorner(0.0f, 0.0f, -Bob_Half, Bob_Half);
        SendCorner(1.0f, 0.0f, Bob_Half, Bob_Half);
        SendCorner(1.0f, 1.0f, Bob_Half, -Bob_Half);
        SendCorner(0.0f, 1.0f, -Bob_Half, -Bob_Half);
        glEnd();
        glPopMatrix();

        // Single precision: the step is rounded to the precision of the growing value.
        Bob_Phase = static_cast<float>(Bob_Phase + Bob_Step);
    }
}

void DrawGreetings()
{
    if (Part_5 == 1) {
        Part_5 = 0;
        Camera_View = Vector3{0.0, 1.0, 16.0};
        Camera_UpVector = Vector3{0.0, 1.0, 0.0};
        Camera_Position = Vector3{0.0, 0.0, 1.0};
        Angle_1 = 0.0f;
        Angle_2 = 0.0f;
        glFlash(); // the scene's first picture is a white frame
    }

    glStartFrame();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glSetPerspective(Screen_Width, Screen_Height, FoV_1);
    glLookAt(Camera_Position, Camera_View, Camera_UpVector);

    // The cones share their apex and axis on the world z axis; each turn builds on the one
    // before, so they turn by 2, 3 and 4 times Angle_1.
    glPushMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);

    gluQuadricDrawStyle(Quadric, GLU_FILL);
    glBindTexture(GL_TEXTURE_2D, ConeNet.Handle);
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    glDrawCone();

    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    glDrawCone();

    gluQuadricDrawStyle(Quadric, GLU_LINE); // still with CubeFront bound
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    glDrawCone();
    glPopMatrix();

    // The cube room, centred on the eye: the wide view also resets the model-view, so the
    // camera does not apply. Drawn in the cones' colour (1, 1, 1, 0.6).
    glPushMatrix();
    glSetPerspective(Screen_Width, Screen_Height, FoV_3);
    glBindTexture(GL_TEXTURE_2D, Eye.Handle);
    glRotatef(Angle_2, 1.0f, 0.0f, 0.0f);
    glRotatef(Angle_2, 0.0f, 1.0f, 0.0f);
    glDrawCube(3);
    glPopMatrix();

    // The bobs in eye space, 4.2 in front of the eye around (0, 0.1).
    glSetPerspective(Screen_Width, Screen_Height, FoV_1);
    glLoadIdentity();
    glTranslatef(0.0f, 0.1f, 0.8f);
    DrawBobs();

    // The text colour is taken once, before a name's first frame may set the alpha back to 1.
    glTranslatef(-1.0f, 0.0f, 0.0f);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, Scene_Color);

    // With the translations above, a name's baseline starts at (X - 1, -0.2, -5.7) in eye
    // space; the windows do not overlap, so at most one name is drawn.
    for (const Greeting& g : Greetings) {
        if (!Within(g.Lo, g.Hi)) continue;
        if (*g.Flag == 1) {
            *g.Flag = 0;
            Scene_Color = 1.0f;
            glFlash();
        }
        glPushMatrix();
        glTranslatef(g.X, -0.3f, -6.5f);
        glDrawText(g.Text.data(), static_cast<int32_t>(g.Text.size()));
        glPopMatrix();
    }

    // One fixed step per drawn frame. Angles and alpha are single precision, stored back
    // after each step; the camera is double. The look-at point circles the axis at z = 16.
    Angle_1 = static_cast<float>(Angle_1 + 1.0);
    Angle_2 = static_cast<float>(Angle_2 + 2.0);
    Scene_Color = static_cast<float>(Scene_Color - Name_Fade);
    Camera_View.vX = Orbit_Radius * std::sin(Angle_1 / Orbit_Divisor);
    Camera_View.vY = Orbit_Radius * std::cos(Angle_1 / Orbit_Divisor);
}

void ResetGreetingsState()
{
    Greet_1 = Greet_2 = Greet_3 = Greet_4 = Greet_5 = Greet_6 = Greet_7 = Greet_8 = 1;
    Bob_Phase = 0.0f;
    Bob_X = Bob_Y = 0.0f;
    Bob_Corner = 0.0f;
}
