// geometry.h -- the solid shapes the scenes share.
#pragma once

#include <cstdint>

#include <GL/gl.h>

// A cube of edge n around the origin, its texture repeating n/2 times per face.
void glDrawCube(int32_t n);
// The 2x2 textured square in z = 0 with normal (0, 0, -1).
void glDrawSquare();
// A torus around z: ring radius R, tube radius r, in strips or lines (mode).
void glDrawTorus(float R, float r, int32_t rings, int32_t sides, GLenum mode);
// A unit cube mirroring CubeFront by sphere mapping, the picture as a decal on its +z face.
void glDrawPictureCube(uint32_t picture);
