// closing.cpp -- the seventh and last scene (100000 < t < 111000 ms): one white frame with
// the short title in black 3D letters, then the closing artwork over black, fading in for
// two seconds, holding, and fading out from 107000 ms until the programme ends.
//
// The artwork's strength is Scene_Color, stepped by 0.01 per drawn frame before the frame
// draws and never clamped: at 50 fps it reaches 1 at the end of the fade-in and falls to 0
// two seconds into the fade-out; at higher rates it overshoots 1 (full strength, held
// longer into the fade-out); a first frame at or after 102000 gets no fade-in at all, so the
// artwork never shows. The first frame past 111000 is the timeline's, which shuts down.
//
// Inherited and relied on: depth test, lighting and texture generation off, the 45-degree
// projection. Everything else the scene sets on every frame.

#include <GL/gl.h>

#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "scenes/timeline.h"

namespace {
constexpr char Short_Title[] = "THUM";       // the title frame's text, exactly four characters
static_assert(sizeof(Short_Title) == 4 + 1); // glTimeFlash draws four, no more
constexpr uint32_t Fade_In_End = 102000;     // fade in while 100000 < t < 102000
constexpr uint32_t Fade_Out_Start = 107000;  // fade out while 107000 < t < 111000
constexpr double Fade_Step = 0.01;           // Scene_Color per drawn frame
} // namespace

void DrawClosing()
{
    if (Part_7 == 1) {
        Part_7 = 0;
        Scene_Color = 0.0f;
        glTimeFlash(Short_Title); // presented at once; the frame below clears again
    }

    glStartFrame();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    // Steps before the drawing: every frame shows its own step, the first one 0.01.
    if (Within(Closing_Start, Fade_In_End))
        Scene_Color = static_cast<float>(Scene_Color + Fade_Step);
    if (Within(Fade_Out_Start, Programme_Length))
        Scene_Color = static_cast<float>(Scene_Color - Fade_Step);

    // Added onto the black clear, each texel comes out scaled by Scene_Color (clamped by GL
    // to 0..1). At depth 2.4 the quad spans the 45-degree view's height and about three
    // quarters of a 4:3 view's width.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Creation.Handle);
    glTranslatef(0.0f, 0.0f, -2.4f);
    glColor4f(1.0f, 1.0f, 1.0f, Scene_Color);
    glDrawQuad();
}
