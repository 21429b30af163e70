// letter_tour.h -- the letter tour's own state (shot flags, movie frame, light records) and
// constants (the shot table, the tori's and the rods' radii), and the lit tunnel it films.
// The scene itself is DrawLetterTour in scenes.h; ResetLetterTourState there puts the state
// below back to its program-start values. Declared here for the scene's two files and tests.
#pragma once

#include <cstdint>

// One-shot flags of the eight letter shots, 1 before the run; shot k clears Shot_k on its
// first frame and sets its start values then. Nothing sets them again.
extern uint8_t Shot_1, Shot_2, Shot_3, Shot_4, Shot_5, Shot_6, Shot_7, Shot_8;

// 0..7, advanced once per frame tail: picks the movie texture and the light that is on.
extern uint8_t Movie_Frame;

// The two lights, r g b a or x y z w. The frame tail rewrites r, g, b of the colours every
// frame (ambient = diffuse, alpha 0); the positions stay (0, 0, 0, 1).
extern float Light0_Ambient[4], Light0_Diffuse[4], Light0_Position[4];
extern float Light1_Ambient[4], Light1_Diffuse[4], Light1_Position[4];

// One row per letter shot: start angle; view centre x, y, z; eye start x, y, z; y step;
// z step. Odd shots step the eye down and roll about +z, even shots up and about -z.
// Shot 1's eye starts 2.5 above the axis, beyond the upper front slope (y + z = 7): its
// first frames look at that slope from outside until the eye has stepped through it.
inline constexpr double Shot_Table[8][9] = {
    {0.0, -5.3, 0.0, 0.0, -6.5, 2.5, 5.0, 0.04, 0.04},
    {0.0, -3.8, 0.0, 0.0, -2.5, -2.0, 5.0, 0.04, 0.04},
    {0.0, -2.3, 0.0, 0.0, -3.0, 2.0, 5.0, 0.04, 0.04},
    {0.0, -0.8, 0.0, 0.0, 0.5, -2.0, 5.0, 0.04, 0.04},
    {0.0, 0.7, 0.0, 0.0, -0.5, 2.0, 5.0, 0.04, 0.04},
    {0.0, 2.2, 0.0, 0.0, 3.2, -2.0, 5.0, 0.04, 0.04},
    {0.0, 3.7, 0.0, 0.0, 2.2, 2.0, 5.0, 0.04, 0.04},
    {0.0, 5.2, 0.0, 0.0, 6.5, -2.0, 5.0, 0.04, 0.04},
};

inline constexpr float Torus_Major = 3.0f; // ring radius of the torus beat's tori
inline constexpr float Torus_Minor = 3.0f; // tube radius: equal, a horn torus
inline constexpr double Rod_Radius = 0.4;  // both rods of the tunnel

// The set of the letter shots in world units under the caller's camera: the octagonal
// tunnel along x (-9..9), two rods on its axis turned by Angle_1 and 2 Angle_1, the eight
// letter cubes at x = -5.3 + 1.5k. Sets no lighting state; draws the walls with the
// caller's blending. Leaves blending, the depth test and texture generation off, CubeFront
// bound, the colour (1, 1, 1, 0.6), the quadric filled, the model-view as it was.
void DrawLetterTunnel();
