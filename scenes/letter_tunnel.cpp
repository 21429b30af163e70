// letter_tunnel.cpp -- the set of the letter tour's shots: a textured tunnel of octagonal
// cross-section along the x axis, two rods on its axis, and the row of eight letter cubes
// that spells the group's name.
//
// Drawn under the caller's camera, lit by the caller's light (the caller turns lighting on
// around the call); no material is set, so the lights and the default material alone give
// the lit colour, and the colours set here and in the picture cubes change nothing lit. The
// walls are drawn with whatever blending the caller left: additive after a movie frame,
// opaque otherwise. The depth test is on for the walls and rods only because the caller
// turned it on; the last letter cube turns it off.

#include <initializer_list>

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/geometry.h"
#include "render/helpers.h"
#include "render/texture_bank.h"
#include "scenes/letter_tour.h"
#include "scenes/scene_state.h"

namespace {

constexpr float First_Cube_X = -5.3f; // centre of the first letter cube
constexpr float Cube_Spacing = 1.5f;  // from one letter cube to the next
constexpr float Rod_Start = -9.0f;    // the rods start at the end cap x = -9 (and run 20)

// One corner of a wall: texture coordinate, then position.
void WallCorner(float s, float t, float x, float y, float z)
{
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}

} // namespace

void DrawLetterTunnel()
{
    // The walls. Every normal points into the tunnel; the slopes carry their side's normal.
    // s runs along the tunnel (0 at x = -9, 9 at x = 9), so the texture repeats nine times.
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, TunnelWall.Handle);

    glBegin(GL_QUADS); // floor, y = -5
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    WallCorner(0, 0, -9, -5, 2);
    WallCorner(9, 0, 9, -5, 2);
    WallCorner(9, 2, 9, -5, -2);
    WallCorner(0, 2, -9, -5, -2);
    glEnd();

    glBegin(GL_QUADS); // ceiling, y = 5
    glNormal3f(0.0f, -1.0f, 0.0f);
    WallCorner(0, 0, -9, 5, 2);
    WallCorner(9, 0, 9, 5, 2);
    WallCorner(9, 2, 9, 5, -2);
    WallCorner(0, 2, -9, 5, -2);
    glEnd();

    // The end caps are full 12 x 10 rectangles; their corners beyond the slopes lie outside
    // the tunnel, behind the slopes.
    glBegin(GL_QUADS); // end cap, x = -9
    glNormal3f(1.0f, 0.0f, 0.0f);
    WallCorner(0, 0, -9, 5, -6);
    WallCorner(9, 0, -9, 5, 6);
    WallCorner(9, 6, -9, -5, 6);
    WallCorner(0, 6, -9, -5, -6);
    glEnd();

    glBegin(GL_QUADS); // end cap, x = 9
    glNormal3f(-1.0f, 0.0f, 0.0f);
    WallCorner(0, 0, 9, 5, -6);
    WallCorner(9, 0, 9, 5, 6);
    WallCorner(9, 6, 9, -5, 6);
    WallCorner(0, 6, 9, -5, -6);
    glEnd();

    glBegin(GL_QUADS); // front side: lower slope, upper slope, wall z = 6
    glNormal3f(0.0f, 0.0f, -1.0f);
    WallCorner(0, 0, -9, -1, 6);
    WallCorner(9, 0, 9, -1, 6);
    WallCorner(9, 2, 9, -5, 2);
    WallCorner(0, 2, -9, -5, 2);
    WallCorner(0, 0, -9, 1, 6);
    WallCorner(9, 0, 9, 1, 6);
    WallCorner(9, 2, 9, 5, 2);
    WallCorner(0, 2, -9, 5, 2);
    WallCorner(0, 0, -9, 1, 6);
    WallCorner(9, 0, 9, 1, 6);
    WallCorner(9, 1, 9, -1, 6);
    WallCorner(0, 1, -9, -1, 6);
    glEnd();

    glBegin(GL_QUADS); // back side: lower slope, upper slope, wall z = -6
    glNormal3f(0.0f, 0.0f, 1.0f);
    WallCorner(0, 0, -9, -1, -6);
    WallCorner(9, 0, 9, -1, -6);
    WallCorner(9, 2, 9, -5, -2);
    WallCorner(0, 2, -9, -5, -2);
    WallCorner(0, 0, -9, 1, -6);
    WallCorner(9, 0, 9, 1, -6);
    WallCorner(9, 2, 9, 5, -2);
    WallCorner(0, 2, -9, 5, -2);
    WallCorner(0, 0, -9, 1, -6);
    WallCorner(9, 0, 9, 1, -6);
    WallCorner(9, 1, 9, -1, -6);
    WallCorner(0, 1, -9, -1, -6);
    glEnd();
    glPopMatrix();

    // The rods: one cylinder on the axis from x = -9 to 11, turned by Angle_1, then the same
    // cylinder turned by Angle_1 more, both added.
    glPushMatrix();
    gluQuadricDrawStyle(Quadric, GLU_FILL);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, Streaks.Handle);
    glColor4f(1.0f, 1.0f, 1.0f, 0.4f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f); // the cylinder's z axis becomes the world's x axis
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, Rod_Start);
    gluCylinder(Quadric, Rod_Radius, Rod_Radius, R20, 32, 32);
    glBindTexture(GL_TEXTURE_2D, Eye.Handle);
    glRotatef(Angle_1, 0.0f, 0.0f, 1.0f);
    gluCylinder(Quadric, Rod_Radius, Rod_Radius, R20, 32, 32);
    glDisable(GL_BLEND);
    glPopMatrix();

    // The letter cubes T A S O L A K S (Letters 0 1 2 3 4 1 5 2), on the axis, the rods
    // running through them. Only the first cube's front face can be blended: each cube ends
    // with blending off.
    glPushMatrix();
    glTranslatef(First_Cube_X, 0.0f, 0.0f);
    glDrawPictureCube(Letters[0].Handle);
    for (int letter : {1, 2, 3, 4, 1, 5, 2}) {
        glTranslatef(Cube_Spacing, 0.0f, 0.0f);
        glDrawPictureCube(Letters[letter].Handle);
    }
    glPopMatrix();
}
