// credits.cpp -- the sixth scene (79000 < t < 100000 ms): four credit pairs, each a card
// naming a tool with a screenshot of that tool turned and laid over it, cross-fading one
// into the next over a two-layer background that scrolls upward; a running-time counter
// after the last pair, and a fade to black in the last two seconds.
//
// No camera: everything sits in eye space under the 45-degree projection the scene inherits
// (it sets none). CurrentTime picks what is drawn and when the fades run; the alphas, the
// final fade and the scroll step once per drawn frame and are never clamped. GL clamps the
// colours it draws, so more than 50 frames in a two-second fade finish it early and carry
// the overshoot into the next cross-fade; fewer leave both pairs partly visible.
//
// Inherited and relied on: lighting and texture generation off, the 45-degree projection.
// State left for the closing, as glFadeFrame ends every frame: blending, texturing,
// lighting and depth test off, the blend function (GL_SRC_ALPHA, GL_SRC_ALPHA), CubeFront
// bound, colour (0, 0, 0, Scene_Color), model-view translated by (0, 0, -7).

#include <GL/gl.h>

#include "render/geometry.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "scenes/timeline.h"

namespace {

// A credit card (white letters on black) and the screenshot of the tool it names.
struct CreditPair {
    const Texture* Card;
    const Texture* Shot;
};
const CreditPair Code_Credit = {&CodeCard, &CodeShot};
const CreditPair Paint_Credit = {&PaintCard, &PaintShot};
const CreditPair Model_Credit = {&ModelCard, &ModelerShot};
const CreditPair Sound_Credit = {&SoundCard, &SoundShot};

// One credit window: what it draws, in order, and the cross-fade in its first two seconds,
// which moves the outgoing alpha down and the incoming one up by one step per frame.
struct CreditWindow {
    uint32_t Start, End;        // drawn while Start < t < End
    const CreditPair* Outgoing; // drawn first, with *OutgoingAlpha
    float* OutgoingAlpha;
    const CreditPair* Incoming; // drawn next, with *IncomingAlpha; null: no second pair
    float* IncomingAlpha;
    bool Counter;     // the running-time counter next, with *IncomingAlpha
    uint32_t FadeEnd; // cross-fade while Start < t < FadeEnd; Start: none
};
const CreditWindow Credit_Windows[] = {
    {Credits_Start, 81000, &Code_Credit, &Alpha_1, nullptr, &Alpha_2, false, Credits_Start},
    {81000, 85000, &Code_Credit, &Alpha_1, &Paint_Credit, &Alpha_2, false, 83000},
    {85000, 89000, &Paint_Credit, &Alpha_2, &Model_Credit, &Alpha_1, false, 87000},
    {89000, 93000, &Model_Credit, &Alpha_1, &Sound_Credit, &Alpha_2, false, 91000},
    {93000, Closing_Start, &Sound_Credit, &Alpha_2, nullptr, &Alpha_1, true, 95000},
};

constexpr uint32_t Final_Fade_Start = 98000; // Scene_Color falls while 98000 < t < 100000
constexpr double Fade_Step = 0.01;           // alphas and Scene_Color per drawn frame
constexpr double Scroll_Step = 0.03;         // Offset_1 per drawn frame, in texture heights

// The card low in the view, the screenshot turned so its top left corner lies furthest
// away, over the middle; both in the same colour.
void DrawCreditPair(const CreditPair& pair, float alpha)
{
    glBindTexture(GL_TEXTURE_2D, pair.Card->Handle);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glPushMatrix();
    glTranslatef(0.0f, -1.0f, -3.0f);
    glDrawSquare();
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-0.2f, 0.2f, -2.8f);
    glRotatef(-35.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
    glBindTexture(GL_TEXTURE_2D, pair.Shot->Handle);
    glDrawSquare();
    glPopMatrix();
}

// The first four characters of CurrentTime in decimal: t / 10 for the five-digit times of
// the last window. Untextured, so the glyphs add plain white at the given alpha.
void DrawCounter(float alpha)
{
    glDisable(GL_TEXTURE_2D);
    IntToString(int32_t(CurrentTime), Time_Text);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glPushMatrix();
    glTranslatef(-1.0f, -0.3f, -1.9f);
    glDrawText(Time_Text, 4);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}

} // namespace

void DrawCredits()
{
    if (Part_6 == 1) {
        Part_6 = 0;
        Offset_1 = 0.0f;
        Alpha_1 = 1.0f;
        Alpha_2 = 0.0f;
        Scene_Color = 1.0f;
        glFlash();
    }

    glStartFrame();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    // The windows do not overlap: at most one draws, and on their shared ends none does.
    // The alphas are single precision, stored back after each step.
    for (const CreditWindow& w : Credit_Windows) {
        if (!Within(w.Start, w.End)) continue;
        DrawCreditPair(*w.Outgoing, *w.OutgoingAlpha);
        if (w.Incoming) DrawCreditPair(*w.Incoming, *w.IncomingAlpha);
        if (w.Counter) DrawCounter(*w.IncomingAlpha);
        if (Within(w.Start, w.FadeEnd)) {
            *w.OutgoingAlpha = static_cast<float>(*w.OutgoingAlpha - Fade_Step);
            *w.IncomingAlpha = static_cast<float>(*w.IncomingAlpha + Fade_Step);
        }
    }

    if (Within(Final_Fade_Start, Closing_Start))
        Scene_Color = static_cast<float>(Scene_Color - Fade_Step);

    // Background: an 8x8 square at eye depth 7, past every edge of the view, in two added
    // layers. Texture row Offset_1 lies on its top edge, so both scroll upward as it grows,
    // the second (twice across) at half the speed; the repeat wrap makes it endless. No
    // push: the translation holds for the rest of the frame.
    const float o = Offset_1;
    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glTranslatef(0.0f, 0.0f, -7.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, o);
    glVertex3f(-4.0f, 4.0f, 0.0f);
    glTexCoord2f(1.0f, o);
    glVertex3f(4.0f, 4.0f, 0.0f);
    glTexCoord2f(1.0f, o + 1.0f);
    glVertex3f(4.0f, -4.0f, 0.0f);
    glTexCoord2f(0.0f, o + 1.0f);
    glVertex3f(-4.0f, -4.0f, 0.0f);
    glTexCoord2f(0.0f, o / 2.0f);
    glVertex3f(-4.0f, 4.0f, 0.0f);
    glTexCoord2f(2.0f, o / 2.0f);
    glVertex3f(4.0f, 4.0f, 0.0f);
    glTexCoord2f(2.0f, o / 2.0f + 1.0f);
    glVertex3f(4.0f, -4.0f, 0.0f);
    glTexCoord2f(0.0f, o / 2.0f + 1.0f);
    glVertex3f(-4.0f, -4.0f, 0.0f);
    glEnd();

    // Scales everything drawn above: 1 keeps it, 0 and below make it black.
    glFadeFrame(Scene_Color);

    Offset_1 = static_cast<float>(Offset_1 + Scroll_Step);
}
