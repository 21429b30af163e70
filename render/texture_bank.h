// texture_bank.h -- the 41 texture records the scenes bind, and the loader that fills them.
//
// Every picture the demo shows comes from one of the 41 embedded JPEG streams. Start-up
// decodes each once, uploads it, and keeps the texture name in the record's Handle; from then
// on the bank is read-only. Bind a record with glBindTexture(GL_TEXTURE_2D, ConeNet.Handle).
#pragma once

#include <cstdint>

struct Texture {
    uint32_t Handle;    // the OpenGL texture name
    uint32_t Unused[5]; // never read or written; stay 0
};

constexpr int Texture_Count = 41;
extern Texture TextureBank[Texture_Count];

// Records by name (index in the bank).
inline Texture& ConeNet = TextureBank[0];      // dark red/magenta organic metal with holes
inline Texture& CubeFront = TextureBank[1];    // dark glossy abstract: the cubes' sphere map
inline Texture& CubeMain = TextureBank[2];     // blue-green organic cells
inline Texture& Eye = TextureBank[3];          // a creature's biomechanical eye
inline Texture& TunnelWall = TextureBank[4];   // brown wooden band between grey bands
inline Texture& Flare = TextureBank[5];        // white rayed flare with a blue streak
inline Texture& Glow = TextureBank[6];         // soft blue-white glow on dark blue
inline Texture& Streaks = TextureBank[7];      // pastel liquid streaks
inline Texture& WarningCard = TextureBank[8];  // ATTENTION PRECALCULATING card
inline Texture& EventCard = TextureBank[9];    // the release event's card
inline Texture& ModelerShot = TextureBank[10]; // screenshot: 3D modeller
inline Texture& PaintShot = TextureBank[11];   // screenshot: image editor
inline Texture& SoundShot = TextureBank[12];   // screenshot: sound editor
inline Texture& CodeShot = TextureBank[13];    // screenshot: source editor
inline Texture& Creation = TextureBank[14];    // the closing artwork
inline Texture& CodeCard = TextureBank[15];    // credit card: code
inline Texture& PaintCard = TextureBank[16];   // credit card: graphics
inline Texture& ModelCard = TextureBank[17];   // credit card: 3D models
inline Texture& SoundCard = TextureBank[18];   // credit card: music

// Groups, indexed from 0.
inline Texture* const MovieFrames = &TextureBank[19]; // [0..7] frames of the rendered loop
inline Texture* const IconSet = &TextureBank[27];     // [0..7] white pictograms on black
inline Texture* const Letters = &TextureBank[35];     // [0..5] T, A, S, O, L, K

// The bank record that image n (1..41, load order) fills.
int TextureRecordOfImage(int image);

// Decodes one embedded stream and uploads it as a new texture (linear filters, repeat
// wrap, three components, level 0 only, pixels freed right after); returns the texture name,
// which stays bound. A stream that decodes to no pixels gives a texture with no image.
// Needs a current rendering context.
uint32_t glLoadJpegTexture(const uint8_t* image, uint32_t length);

// Zeroes every record (tests).
void ResetTextureBank();
