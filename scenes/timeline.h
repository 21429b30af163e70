// timeline.h -- the programme's timeline: where each scene's window begins, in milliseconds
// of CurrentTime, and the one test every window uses. A leaf header.
//
// A scene draws while its start < CurrentTime < the next scene's start. Every window, the
// scenes' and the phases inside a scene, is open at both ends: a frame that falls exactly on
// a boundary belongs to neither side. The test is unsigned, as CurrentTime is.
#pragma once

#include <cstdint>

#include "render/shared_state.h"

constexpr uint32_t Intro_Start = 0;           // the warning card and the event card
constexpr uint32_t Tunnel_Start = 13300;      // the cone tunnel
constexpr uint32_t Row_Start = 26300;         // the letter row
constexpr uint32_t Tour_Start = 39600;        // the letter tour
constexpr uint32_t Greetings_Start = 65800;   // the greetings
constexpr uint32_t Credits_Start = 79000;     // the credits
constexpr uint32_t Closing_Start = 100000;    // the closing
constexpr uint32_t Programme_Length = 111000; // the end: the first frame past it shuts down

// lo < CurrentTime < hi.
inline bool Within(uint32_t lo, uint32_t hi) { return lo < CurrentTime && CurrentTime < hi; }
