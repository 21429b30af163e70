// gl_state.h -- one snapshot of the OpenGL state that the scenes hand each other: what is
// switched on, the blend function, the bound texture, the current colour and texture
// coordinate, the clear colour, both matrices, the two lights' records and the first GL error
// since the last snapshot. Tests take it between frames, or around one drawing call.
#pragma once

#include <GL/gl.h>

struct GlState {
    bool Blend = false, Texture2D = false, DepthTest = false, GenS = false, GenT = false;
    bool Lighting = false, Light0 = false, Light1 = false, ColorMaterial = false;
    int BlendSrc = 0, BlendDst = 0, MatrixMode = 0;
    unsigned Bound = 0; // GL_TEXTURE_BINDING_2D
    float Colour[4] = {}, TexCoord[4] = {}, ClearColour[4] = {}, Normal[3] = {};
    double ModelView[16] = {}, Projection[16] = {};
    int Viewport[4] = {};
    // GL_LIGHT0 and GL_LIGHT1: ambient, diffuse, and the position in eye space as stored.
    float Ambient[2][4] = {}, Diffuse[2][4] = {}, Position[2][4] = {};
    unsigned Error = GL_NO_ERROR; // glGetError: taking the snapshot clears it
};

// The current context's state; needs a current rendering context. With takeError false the
// GL's error flag is left alone and Error stays GL_NO_ERROR: for snapshots in the middle of a
// frame whose errors a later snapshot is to see.
GlState TakeGlState(bool takeError = true);
