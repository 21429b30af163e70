// geometry.cpp -- the solid shapes the scenes share, in immediate mode.
//
// glDrawCube, glDrawSquare and glDrawTorus set nothing but the current normal and texture
// coordinate their last vertex leaves. glDrawPictureCube sets state of its own and leaves it
// as listed above it; the scenes drawing after it rely on that. Face culling is never on:
// the faces are not all wound alike.
#include "render/geometry.h"

#include <cmath>
#include <initializer_list>

#include "render/helpers.h"
#include "render/texture_bank.h"

namespace {
// One textured corner of glDrawCube.
void CubeCorner(float s, float t, float x, float y, float z)
{
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}
} // namespace

// Counter-clockwise seen from outside; the texture repeats n/2 times per face (bank textures
// wrap). Leaves the normal (-1, 0, 0) and the texture coordinate (0, h).
void glDrawCube(int32_t n)
{
    const float h = float(n) / 2.0f;
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f); // +z
    CubeCorner(0, 0, -h, -h, h);
    CubeCorner(h, 0, h, -h, h);
    CubeCorner(h, h, h, h, h);
    CubeCorner(0, h, -h, h, h);
    glNormal3f(0.0f, 0.0f, -1.0f); // -z
    CubeCorner(h, 0, -h, -h, -h);
    CubeCorner(h, h, -h, h, -h);
    CubeCorner(0, h, h, h, -h);
    CubeCorner(0, 0, h, -h, -h);
    glNormal3f(0.0f, 1.0f, 0.0f); // +y
    CubeCorner(0, h, -h, h, -h);
    CubeCorner(0, 0, -h, h, h);
    CubeCorner(h, 0, h, h, h);
    CubeCorner(h, h, h, h, -h);
    glNormal3f(0.0f, -1.0f, 0.0f); // -y
    CubeCorner(h, h, -h, -h, -h);
    CubeCorner(0, h, h, -h, -h);
    CubeCorner(0, 0, h, -h, h);
    CubeCorner(h, 0, -h, -h, h);
    glNormal3f(1.0f, 0.0f, 0.0f); // +x
    CubeCorner(h, 0, h, -h, -h);
    CubeCorner(h, h, h, h, -h);
    CubeCorner(0, h, h, h, h);
    CubeCorner(0, 0, h, -h, h);
    glNormal3f(-1.0f, 0.0f, 0.0f); // -x
    CubeCorner(0, 0, -h, -h, -h);
    CubeCorner(h, 0, -h, -h, h);
    CubeCorner(h, h, -h, h, h);
    CubeCorner(0, h, -h, h, -h);
    glEnd();
}

// glDrawQuad with the normal (0, 0, -1) set first: corners clockwise seen from +z, the
// picture upright. Leaves the normal (0, 0, -1) and the texture coordinate (0, 1).
void glDrawSquare()
{
    glNormal3f(0.0f, 0.0f, -1.0f);
    glDrawQuad();
}

// One strip per ring step, from i = rings down to 1 (the strip of i = rings closes the ring),
// each with sides + 1 vertex pairs from j = sides down to 0 (j = sides and j = 0 close the
// tube). In GL_LINES each pair is one segment along the ring. Angles in single precision.
void glDrawTorus(float R, float r, int32_t rings, int32_t sides, GLenum mode)
{
    const float ringStep = 2.0f * float(M_PI) / float(rings);
    const float sideStep = 2.0f * float(M_PI) / float(sides);
    for (int32_t i = rings; i >= 1; --i) {
        const float a0 = float(i) * ringStep;
        const float a1 = a0 + ringStep;
        glBegin(mode);
        for (int32_t j = sides; j >= 0; --j) {
            const float p = float(j) * sideStep;
            const float cosP = std::cos(p);
            const float sinP = std::sin(p);
            const float d = R + r * cosP;
            const float z = r * sinP;
            for (float a : {a0, a1}) {
                const float x = cosP * std::cos(a);
                const float y = cosP * std::sin(a);
                glNormal3f(x, y, sinP);
                glTexCoord2f(x, y);
                glVertex3f(d * std::cos(a), d * std::sin(a), z);
            }
        }
        glEnd();
    }
}

// Leaves: depth test off, 2D texturing on, S/T generation off, blending off, the blend
// function as the caller set it, CubeFront bound, the colour (1, 1, 1, 0.6), the normal
// (-1, 0, 0), the model-view unchanged. The +z face is drawn in the caller's blend state;
// the decal always blends; the other five faces never do.
void glDrawPictureCube(uint32_t picture)
{
    glPushMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);

    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    glBegin(GL_QUADS); // +z, sphere-mapped
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-0.5f, 0.5f, 0.5f);
    glVertex3f(0.5f, 0.5f, 0.5f);
    glVertex3f(0.5f, -0.5f, 0.5f);
    glVertex3f(-0.5f, -0.5f, 0.5f);
    glEnd();

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, picture);
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    glBegin(GL_QUADS); // the picture, 0.01 in front of +z, upright seen from +z
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-0.5f, 0.5f, 0.51f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(0.5f, 0.5f, 0.51f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(0.5f, -0.5f, 0.51f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-0.5f, -0.5f, 0.51f);
    glEnd();

    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glBegin(GL_QUADS);             // the other five faces, opaque, sphere-mapped
    glNormal3f(0.0f, 0.0f, -1.0f); // -z
    glVertex3f(-0.5f, 0.5f, -0.5f);
    glVertex3f(0.5f, 0.5f, -0.5f);
    glVertex3f(0.5f, -0.5f, -0.5f);
    glVertex3f(-0.5f, -0.5f, -0.5f);
    glNormal3f(0.0f, 1.0f, 0.0f); // +y
    glVertex3f(-0.5f, 0.5f, -0.5f);
    glVertex3f(-0.5f, 0.5f, 0.5f);
    glVertex3f(0.5f, 0.5f, 0.5f);
    glVertex3f(0.5f, 0.5f, -0.5f);
    glNormal3f(0.0f, -1.0f, 0.0f); // -y
    glVertex3f(-0.5f, -0.5f, -0.5f);
    glVertex3f(0.5f, -0.5f, -0.5f);
    glVertex3f(0.5f, -0.5f, 0.5f);
    glVertex3f(-0.5f, -0.5f, 0.5f);
    glNormal3f(1.0f, 0.0f, 0.0f); // +x
    glVertex3f(0.5f, -0.5f, -0.5f);
    glVertex3f(0.5f, -0.5f, 0.5f);
    glVertex3f(0.5f, 0.5f, 0.5f);
    glVertex3f(0.5f, 0.5f, -0.5f);
    glNormal3f(-1.0f, 0.0f, 0.0f); // -x
    glVertex3f(-0.5f, -0.5f, -0.5f);
    glVertex3f(-0.5f, -0.5f, 0.5f);
    glVertex3f(-0.5f, 0.5f, 0.5f);
    glVertex3f(-0.5f, 0.5f, -0.5f);
    glEnd();

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    glPopMatrix();
}
