// intro_cards.cpp -- the first scene (0 < t < 13300 ms): the warning card, cross-fading into
// the event card between 6650 and 7650 ms, with white panels on both sides.
//
// No camera, no motion, no flash. The two card alphas step by 0.02 per drawn frame inside the
// cross-fade window, so 50 frames in that second finish the fade exactly; fewer leave both
// cards partly visible, more push the alphas past 0 and 1, which GL clamps (the picture then
// equals the 50-frame one). The alphas are never clamped here.
//
// State left for the cone tunnel: additive blending on, 2D texturing on, EventCard bound,
// colour (1, 1, 1, 1), texture coordinate (0, 1), depth test off, model-view translated by
// (0, 0, -2.4).

#include <GL/gl.h>

#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "scenes/timeline.h"

namespace {
constexpr uint32_t Fade_Start = 6650; // cross-fade window, both ends excluded
constexpr uint32_t Fade_End = 7650;
constexpr double Fade_Step = 0.02; // alpha moved per drawn frame inside the window
} // namespace

void DrawIntroCards()
{
    if (Part_1 == 1) {
        Part_1 = 0;
        Scene_Color = 0.0f;
        Alpha_1 = 1.0f; // warning card
        Alpha_2 = 0.0f; // event card
    }

    // The alphas are single precision, stored back after each step.
    if (Within(Fade_Start, Fade_End)) {
        Alpha_1 = static_cast<float>(Alpha_1 - Fade_Step);
        Alpha_2 = static_cast<float>(Alpha_2 + Fade_Step);
    }

    glStartFrame();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    // At depth 2.4 the 2x2 cards reach just past the top and bottom of the 45-degree view.
    glTranslatef(0.0f, 0.0f, -2.4f);

    glBindTexture(GL_TEXTURE_2D, WarningCard.Handle);
    glColor4f(1.0f, 1.0f, 1.0f, Alpha_1);
    glDrawQuad();

    glBindTexture(GL_TEXTURE_2D, EventCard.Handle);
    glColor4f(1.0f, 1.0f, 1.0f, Alpha_2);
    glDrawQuad();

    // Side panels at eye depth 7.4. They carry no texture coordinate of their own: every
    // vertex takes the (0, 1) the event card's quad left, the card's white corner, so with
    // the colour at alpha 1 they add full white whatever the card alphas are.
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-5.0f, 5.0f, -5.0f);
    glVertex3f(-3.05f, 5.0f, -5.0f);
    glVertex3f(-3.05f, -5.0f, -5.0f);
    glVertex3f(-5.0f, -5.0f, -5.0f);
    glVertex3f(3.05f, 5.0f, -5.0f);
    glVertex3f(5.0f, 5.0f, -5.0f);
    glVertex3f(5.0f, -5.0f, -5.0f);
    glVertex3f(3.05f, -5.0f, -5.0f);
    glEnd();
}
