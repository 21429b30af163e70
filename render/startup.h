// startup.h -- the start-up's graphics steps, between the window and the music.
#pragma once

// With the window's rendering context current: the perspective (45 degrees over the chosen
// screen size), the fixed state (nicest perspective correction, smooth shading, polygon
// smoothing), the quadric, the outline font of bold "Arial", sphere mapping as the S and T
// generation mode (generation itself stays off), and the 41 textures of the bank. Everything
// costly happens here, before the programme's clock starts.
void PrepareGraphics();
