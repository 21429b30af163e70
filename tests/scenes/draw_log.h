// draw_log.h -- what a scene draws, caught as the real programme draws it: every primitive
// batch (glBegin) and every run of glyph lists (glCallLists, the 3D text), each with the
// texture bound, the blending, the current colour and the model-view of that moment.
//
// The test program defines glBegin and glCallLists itself; the program's calls reach these,
// which record and hand on to the real library. Recording runs only between LogDraws and
// StopDrawLog, so the glyph building at start-up and other runs stay out of the log.
#pragma once

#include <string>
#include <vector>

#include <GL/gl.h>

struct Drawn {
    int Frame = -1;
    bool Text = false;  // glCallLists: the glyphs of Bytes; otherwise a glBegin batch
    GLenum Mode = 0;    // glBegin's primitive
    std::string Bytes;  // the characters of a text, one list each
    unsigned Bound = 0; // GL_TEXTURE_BINDING_2D
    bool Texture2D = false, Blend = false;
    int BlendSrc = 0, BlendDst = 0;
    float Colour[4] = {};
    double ModelView[16] = {};
};

// Records what frame `frame` draws into *log from now on (call it as each frame begins).
void LogDraws(std::vector<Drawn>* log, int frame);
void StopDrawLog();
// The entries of one frame, in drawing order.
std::vector<const Drawn*> DrawsOf(const std::vector<Drawn>& log, int frame);
