// cone_tunnel.cpp -- the second scene (13300 < t < 26300 ms): the camera looks into three
// spinning cones past a tumbling picture cube, with a cluster of five wire cones far ahead.
//
// The camera drifts back by 0.2 per drawn frame and jumps back to z = 24 on every 400 ms
// beat, which also presents a white flash frame. The scene opens with one white frame and
// ends with 300 ms of icon flicker. All motion advances per drawn frame, not per millisecond.
// The cones are added at alpha 0.6 without the depth test; the picture cube switches the
// depth test on for itself.
//
// Inherited from the intro cards: depth test off. State left for the letter row, after the
// icon frames: additive blending on, 2D texturing on, the last icon bound, colour
// (1, 1, 1, 1), depth test and texture generation off, the quadric drawing lines, model-view
// translated by (0, 0, -2.2); angles and camera as the last normal frame left them.

#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/geometry.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {
constexpr uint32_t Tunnel_Flicker_Start = 26000; // icon flicker for 26000 < t < 26300
constexpr double Tunnel_Eye_Z = 24.0;            // the eye's start, and where each beat puts it
constexpr double Tunnel_Drift = 0.2;             // the eye moves back this much per frame
} // namespace

void DrawConeTunnel()
{
    if (Part_2 == 1) {
        Part_2 = 0;
        Camera_View = Vector3{0.0, 1.0, 1.0};
        Camera_UpVector = Vector3{0.0, 1.0, 0.0};
        Camera_Position = Vector3{0.0, 0.0, Tunnel_Eye_Z};
        Angle_1 = 0.0f; // Angle_2 enters at 0 as the run started with it
        glFlash();      // the scene's first picture is a white frame
    }

    glStartFrame();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    // The last 300 ms: icons only; nothing moves and no beat is tested.
    if (DrawIconFlicker(Tunnel_Flicker_Start)) return;

    // Beat before camera: glFlash loads the identity, so a camera set before it would be lost
    // for the rest of the frame and the near cones and the cube, placed in world space for
    // the camera, would not show. Flashing first keeps the camera in force for them, and
    // the beat's return to z = 24 is seen by this very frame.
    if (IsBeat()) {
        glFlash();
        Camera_Position.vZ = Tunnel_Eye_Z;
    }
    glLookAt(Camera_Position, Camera_View, Camera_UpVector);

    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);

    // Near cones, added; each turn builds on the one before.
    glPushMatrix();
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    glEnable(GL_BLEND);
    gluQuadricDrawStyle(Quadric, GLU_FILL);

    glBindTexture(GL_TEXTURE_2D, ConeNet.Handle);
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    glDrawCone();

    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glTranslatef(1.0f, 2.0f, 0.0f);
    glRotatef(Angle_1, 0.0f, 0.0f, -1.0f);
    glDrawCone();

    gluQuadricDrawStyle(Quadric, GLU_LINE);
    glTranslatef(2.0f, 1.0f, 0.0f);
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    glDrawCone();
    glPopMatrix();

    // Picture cube between the eye and the cones; its front face and decal are added.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 22.5f);
    glRotatef(Angle_2, 1.0f, 0.0f, 0.0f);
    glRotatef(Angle_2, 0.0f, 1.0f, 0.0f);
    glDrawPictureCube(Letters[2].Handle);
    glPopMatrix();

    // Far cluster in eye space, unaffected by the camera. No texture or colour of its own:
    // CubeFront and (1, 1, 1, 0.6) as the picture cube leaves them, added again.
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glTranslatef(0.0f, 0.0f, -42.0f);
    glRotatef(static_cast<float>(20.0 * std::sin(Angle_1 / 25.0)), 0.0f, 1.0f, 0.0f);
    glRotatef(static_cast<float>(10.0 * std::cos(Angle_1 / 25.0)), 1.0f, 0.0f, 0.0f);
    glRotatef(Angle_2, 0.0f, 0.0f, 1.0f);
    gluQuadricDrawStyle(Quadric, GLU_LINE);
    // The five cones' turns accumulate: no push or pop between them.
    glRotatef(Angle_2, 0.0f, 0.0f, 1.0f);
    glRotatef(Angle_2, 0.0f, 0.0f, 0.5f);
    glRotatef(Angle_2, 0.2f, 0.2f, 0.0f);
    glDrawCone();
    glRotatef(Angle_2, 0.2f, 0.0f, 0.0f);
    glRotatef(Angle_2, 0.0f, 0.2f, 0.0f);
    glRotatef(Angle_2, 0.0f, 0.0f, 0.2f);
    glDrawCone();
    glRotatef(Angle_2, 0.0f, 0.0f, 2.0f);
    glRotatef(Angle_2, 0.0f, 0.2f, 0.0f);
    glRotatef(Angle_2, 0.2f, 0.0f, 0.0f);
    glDrawCone();
    glRotatef(Angle_2, 0.0f, 0.0f, 0.2f);
    glRotatef(Angle_2, 0.2f, 0.2f, 0.0f);
    glRotatef(Angle_2, 0.0f, 0.0f, 0.2f);
    glDrawCone();
    glRotatef(Angle_2, 0.2f, 0.0f, 0.0f);
    glRotatef(Angle_2, 0.0f, 0.2f, 0.2f);
    glRotatef(Angle_2, 0.2f, 0.0f, 0.0f);
    glDrawCone();
    glPopMatrix();

    // One fixed step per drawn frame. The angles are single precision, stored back after
    // each addition; the camera is double.
    Angle_1 = static_cast<float>(Angle_1 + 2.0);
    Angle_2 = static_cast<float>(Angle_2 + 3.5);
    Camera_View.vX = 5.0 * std::sin(Angle_1 / 50.0);
    Camera_View.vY = 5.0 * std::cos(Angle_1 / 50.0);
    Camera_Position.vZ = Camera_Position.vZ + Tunnel_Drift;
}
