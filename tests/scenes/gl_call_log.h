// gl_call_log.h -- the GL, GLU and buffer-swap calls the programme makes, caught on their way
// to the library: a test program that links gl_call_log.cpp defines these functions itself,
// so the scenes' calls (and GLU's own) reach them first; each records and hands on to the
// real one.
//
// Nothing is recorded until a test switches recording on for the kinds of call it reads
// (LogCalls, as each frame begins), so start-up (the glyph building) and other runs stay out
// of the log. Every record carries its frame, the buffer swaps made earlier in that frame and
// the quadric draw style set last. The drawing calls (texture bindings, cylinders, draw
// styles, perspectives, light parameters, glBegin, glCallLists) also carry the OpenGL state
// of their moment (GlState); the vertex-level calls (glEnd, glNormal3f, glTexCoord2f,
// glVertex3f, glColor4f) only their values, since a frame makes tens of thousands of them and
// the state cannot be read between glBegin and glEnd.
//
// The state is taken without glGetError (State->Error is always GL_NO_ERROR): a frame's GL
// errors stay for the probe taken after it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl_state.h"
#include "scene_play.h"

enum class GlCall {
    Bind,        // glBindTexture(GL_TEXTURE_2D, ...)
    Cylinder,    // gluCylinder
    Style,       // gluQuadricDrawStyle
    Perspective, // gluPerspective
    Light,       // glLightfv
    Begin,       // glBegin
    Lists,       // glCallLists (the 3D text)
    End,         // glEnd
    Normal,      // glNormal3f
    TexCoord,    // glTexCoord2f
    Vertex,      // glVertex3f
    Colour       // glColor4f
};

// A set of kinds of call: bit i stands for GlCall i.
using CallKinds = unsigned;
constexpr CallKinds KindsOf(std::initializer_list<GlCall> kinds)
{
    CallKinds set = 0;
    for (GlCall k : kinds) set |= 1u << unsigned(k);
    return set;
}
constexpr bool Includes(CallKinds set, GlCall kind) { return (set >> unsigned(kind) & 1u) != 0; }

// What a frame draws: every primitive batch and every run of glyph lists (the 3D text).
constexpr CallKinds Draw_Calls = KindsOf({GlCall::Begin, GlCall::Lists});

// Everything between glBegin and glEnd, both included.
constexpr CallKinds Vertex_Calls = KindsOf(
    {GlCall::Begin, GlCall::End, GlCall::Normal, GlCall::TexCoord, GlCall::Vertex, GlCall::Colour});

struct LoggedCall {
    int Frame; // the frame given to LogCalls
    GlCall Kind;
    int Presented; // buffer swaps made earlier in the same frame
    int Style;     // the quadric draw style set last (GLU_FILL before any)
    // Bind: the texture; Light: GL_LIGHTi; Begin: the mode; Style: the style; Lists: the
    // list base (GL_LIST_BASE).
    unsigned Name;
    unsigned Param; // Light: the parameter (GL_AMBIENT, GL_DIFFUSE, GL_POSITION)
    // Normal, TexCoord, Vertex, Colour, Light: the values given; Perspective: fovy, aspect,
    // near, far; Cylinder: base, top, height, slices, stacks.
    double Value[5];
    std::string Text; // Lists: the list offsets when given as bytes (the characters)
    std::shared_ptr<const GlState> State; // at the call; null for the vertex-level calls
};

// Records the calls of `kinds` into *log from now on, stamped with `frame`; the count of
// buffer swaps starts again from 0. Call it as each frame begins.
void LogCalls(std::vector<LoggedCall>* log, CallKinds kinds, int frame);
void StopCallLog();
// The quadric draw style set last, recorded or not.
int QuadricStyle();

// A recorded colour's alpha against the value it was set from: GL may keep the current
// colour clamped or not, and draws it clamped, so both are compared within 0..1.
::testing::AssertionResult SameAlpha(float alpha, float value);

// A play with its frame times and the calls of its frames.
struct LoggedPlay {
    std::vector<uint32_t> Times;
    Played Play;
    std::vector<LoggedCall> Calls;  // in frame order
    size_t Index(uint32_t t) const; // the frame at time t (the first, if several)
    const Probe& Before(size_t k) const { return Play.Probes[k]; }
    const Probe& After(size_t k) const { return Play.Probes[k + 1]; }
    const std::vector<Shown>& Shows(size_t k) const { return Play.Shows[k]; }
    const Shown& Ending(size_t k) const { return Play.Shows[k].back(); } // the frame's own picture
    unsigned Handle(int record) const { return Play.Handles[size_t(record)]; }
    // Frame k's calls of the given kinds, in order.
    std::vector<const LoggedCall*> CallsOf(size_t k, CallKinds kinds) const;
    std::vector<const LoggedCall*> CallsOf(size_t k, GlCall kind) const
    {
        return CallsOf(k, KindsOf({kind}));
    }
    // SavePicture of every kept presentation, as prefix-TIME-N (N: the presentation's number
    // in its frame).
    void SavePictures(const std::string& prefix) const;
};

// PlayFrames on `times`, recording the calls of `kinds` in every frame.
LoggedPlay PlayLogged(const std::vector<uint32_t>& times, CallKinds kinds,
                      const std::function<bool(int frame, uint32_t time)>& keepPixels = nullptr,
                      const std::function<void(int frame, uint32_t time)>& before = nullptr);
