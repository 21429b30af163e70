// greetings.h -- the greetings scene's own values: the eight names with their windows and
// one-shot flags, and the chain of glowing sprites (the bobs). Declared here for tests;
// ResetGreetingsState (scenes.h) puts them back to their program-start values.
#pragma once

#include <cstdint>
#include <string_view>

// One per name: 1 until the first frame inside its window, which clears it for good.
extern uint8_t Greet_1, Greet_2, Greet_3, Greet_4, Greet_5, Greet_6, Greet_7, Greet_8;

// The bobs, single precision. Bob_Phase is the curve parameter of the next sprite: it grows by
// 0.1 per sprite and is never reset. Bob_X, Bob_Y: the centre of the sprite being drawn;
// Bob_Corner: the y of the corner being sent.
extern float Bob_Phase;
extern float Bob_X, Bob_Y;
extern float Bob_Corner;

// A name, shown while Lo < CurrentTime < Hi, its baseline starting at X before the scene's
// offsets; every character of Text is drawn (no terminator).
struct Greeting {
    uint8_t* Flag;
    uint32_t Lo, Hi;
    float X;
    std::string_view Text;
};
constexpr int Greeting_Count = 8;
extern const Greeting Greetings[Greeting_Count];

constexpr int Bob_Count = 63; // sprites per call, 0.1 apart along the curve

// The 63 sprites at depth -5 in the caller's space, under the caller's matrices, blending,
// texturing and depth test. Binds Glow, leaves the colour opaque white and both matrices as
// they were; advances Bob_Phase by 63 steps of 0.1.
void DrawBobs();
