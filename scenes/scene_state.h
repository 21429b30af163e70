// scene_state.h -- the values the seven scenes share: first-frame flags, camera, angle
// accumulators, fades and scratch values.
//
// A leaf header. Every value starts at 0 but the first-frame flags, which start at 1; a scene
// sets its own starting values on its first frame. ResetSceneState puts everything back as at
// program start, so a test can play a scene from its beginning.
#pragma once

#include <bit>
#include <cstdint>

#include "render/shared_state.h"

// One-shot flags, 1 before the scene's first frame.
extern uint8_t Part_1, Part_2, Part_3, Part_4, Part_5, Part_6, Part_7;

// The camera, passed to gluLookAt as eye, centre and up.
extern Vector3 Camera_Position;
extern Vector3 Camera_View;
extern Vector3 Camera_UpVector;

// Accumulators advanced by fixed steps per drawn frame.
extern float Angle_1;
extern float Angle_2;

// Fades.
extern float Alpha_1;
extern float Alpha_2;
extern float Scene_Color;

// A 32-bit scratch value. Most scenes keep a single-precision float in it, the letter tour a
// texture name in Temp_1; whoever uses one sets it first. The value is read and written only
// as the type its user means, so a float is never truncated to an integer nor a texture name
// read back as a float by accident.
struct Scratch {
    uint32_t Bits = 0;
    float Float() const { return std::bit_cast<float>(Bits); }
    void SetFloat(float value) { Bits = std::bit_cast<uint32_t>(value); }
    uint32_t Name() const { return Bits; }
    void SetName(uint32_t name) { Bits = name; }
};
extern Scratch Temp_1, Temp_2, Temp_3;
// Depth of the letter tour's cube; scroll position of the credits' background.
extern float Offset_1;

// Everything above back to its program-start value.
void ResetSceneState();
