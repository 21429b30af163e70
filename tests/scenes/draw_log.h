// draw_log.h -- what a scene draws, caught as the real programme draws it: every primitive
// batch (glBegin) and every run of glyph lists (glCallLists, the 3D text), each with the
// texture bound, the blending, the current colour and the model-view of that moment.
//
// The test program defines glBegin and glCallLists itself; the program's calls reach these,
// which record and hand on to the real library. Recording runs only between LogDraws and
// StopDrawLog, so the glyph building at start-up and other runs stay out of the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "scene_play.h"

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
// A recorded colour's alpha against the value it was set from: GL may keep the current
// colour clamped or not, and draws it clamped, so both are compared within 0..1.
::testing::AssertionResult SameAlpha(float alpha, float value);

// A play with its frame times and everything its frames drew.
struct LoggedPlay {
    std::vector<uint32_t> Times;
    Played Play;
    std::vector<Drawn> Log;
    size_t Index(uint32_t t) const; // the frame at time t (the first, if several)
    const Probe& Before(size_t k) const { return Play.Probes[k]; }
    const Probe& After(size_t k) const { return Play.Probes[k + 1]; }
    unsigned Handle(int record) const { return Play.Handles[size_t(record)]; }
    const Shown& Ending(size_t k) const { return Play.Shows[k].back(); } // the frame's own picture
    std::vector<const Drawn*> DrawsOf(size_t k) const { return ::DrawsOf(Log, int(k)); }
};

// PlayFrames on `times`, recording every frame's drawing.
LoggedPlay PlayLogged(const std::vector<uint32_t>& times,
                      const std::function<bool(int frame, uint32_t time)>& keepPixels = nullptr,
                      const std::function<void(int frame, uint32_t time)>& before = nullptr);
