// scenes.h -- the seven scenes of the programme, in timeline order. Each draws one frame into
// the back buffer; the main loop presents it.
#pragma once

void DrawIntroCards(); //      0 < t < 13300 ms: warning card cross-fading into the event card
void DrawConeTunnel(); //  13300 < t < 26300 ms: spinning cones, picture cube, beat flashes
void DrawLetterRow();  //  26300 < t < 39600 ms: cone tunnel / letter row and the box room
void DrawLetterTour(); //  39600 < t < 65800 ms: letter cubes in the lit tunnel, tori, movie
void DrawGreetings();  //  65800 < t < 79000 ms: cones, cube room, bobs, greeting names
void DrawCredits();    //  79000 < t < 100000 ms: credit cards over a scrolling background
void DrawClosing();    // 100000 < t < 111000 ms: the short title, then the closing artwork

// The letter tour's and the greetings' own values (one-shot flags of their shots and names,
// counters) back to their program-start state; ResetSceneState does the shared ones. For
// tests and tools that play the programme more than once.
void ResetLetterTourState();
void ResetGreetingsState();
