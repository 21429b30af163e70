// helpers.h -- the small drawing steps that start-up and the scenes share, each leaving the
// OpenGL state it states (the scenes inherit it).
#pragma once

#include <cstdint>

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/platform.h"
#include "render/shared_state.h"

extern GLUquadric* Quadric;             // the one quadric: smooth normals, texture coordinates
extern uint32_t Font_Base;              // first of the 256 glyph display lists
extern FontHandle Font_Handle;          // the face the glyphs were built from
constexpr float Font_Extrusion = 0.01f; // depth of the glyphs
extern char Time_Text[24];              // CurrentTime as decimal text, filled by glTimeFlash

// Starts a scene's frame: clears the colour and depth buffers and loads the identity into
// the model-view matrix.
void glStartFrame();
// The camera: gluLookAt from eye towards centre, with the up vector.
void glLookAt(const Vector3& eye, const Vector3& centre, const Vector3& up);
// Viewport over width x height, perspective with the vertical field of view (degrees),
// near 0.1, far 100; leaves the model-view selected and at the identity.
void glSetPerspective(int32_t width, int32_t height, double fieldOfView);
// Clears to white, presents that frame at once, sets the clear colour back to black.
void glFlash();
// Multiplies the picture drawn so far by a (0..1) with a black quad just behind the near
// plane; leaves lighting, texturing and blending off, the blend function (GL_SRC_ALPHA,
// GL_SRC_ALPHA), the colour (0, 0, 0, a).
void glFadeFrame(float a);
void glCreateQuadric();
void glCreateOutlineFont(int32_t italic, const char* faceName, float extrusion, int format);
// Draws n glyphs of s (one byte each, zero bytes included) from the current origin.
void glDrawText(const char* s, int32_t n);
// value as zero-terminated decimal text; buffer of at least 12 bytes.
void IntToString(int32_t value, char* buffer);
// True in the first 21 ms (0..20) of every 400 ms period of CurrentTime.
bool IsBeat();
// Presents a white frame with four black 3D characters of text (Time_Text: the running time).
void glTimeFlash(const char* text);
// The icon flicker of b < CurrentTime < b + 300; true when it drew the frame.
bool DrawIconFlicker(uint32_t b);
// The cone: apex at the origin, radius 10 at z = 20, 32 x 32, in the quadric's draw style.
void glDrawCone();
// The 2x2 textured quad in z = 0, the picture upright as seen from +z.
void glDrawQuad();
