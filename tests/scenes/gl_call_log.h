// gl_call_log.h -- the GL and GLU calls the programme makes, caught on their way to the
// library: a test program that links gl_call_log.cpp defines these functions itself, so the
// scenes' calls (and GLU's own) reach them first; each records and hands on to the real one.
//
// Texture bindings, cylinders, draw styles, perspectives and light parameters are logged with
// the OpenGL state of that moment (GlState); the vertex-level calls (glBegin, glEnd,
// glNormal3f, glTexCoord2f, glVertex3f, glColor4f) only with their values, and only while
// Log_Vertices is set, since a frame makes tens of thousands of them.
#pragma once

#include <vector>

#include "gl_state.h"

enum class GlCall {
    Bind,
    Cylinder,
    Style,
    Perspective,
    Light,
    Begin,
    End,
    Normal,
    TexCoord,
    Vertex,
    Colour
};

struct LoggedCall {
    int Frame; // Log_Frame when the call was made
    GlCall Kind;
    unsigned Name;   // Bind: the texture; Light: GL_LIGHTi; Begin: the mode; Style: the style
    unsigned Param;  // Light: the parameter (GL_AMBIENT, GL_DIFFUSE, GL_POSITION)
    double Value[5]; // Normal, TexCoord, Vertex, Colour, Light: the values given;
                     // Perspective: fovy, aspect, near, far; Cylinder: base, top, height,
                     // slices, stacks
    bool HasState;   // State holds the OpenGL state at the call (all but vertex-level calls)
    GlState State;
};

// Calls are appended here while it is not null.
extern std::vector<LoggedCall>* Call_Log;
// Vertex-level calls are logged too while this is set.
extern bool Log_Vertices;
// Stamped on every logged call (the test sets it as each frame begins).
extern int Log_Frame;
