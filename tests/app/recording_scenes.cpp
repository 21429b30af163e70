/*
 * Stands in for the seven scene routines, so the spine's tests can see which scene each frame
 * drew.
 */
#include "recording_scenes.h"

#include "scenes/scenes.h"

// Only grows; the tests clear it themselves.
std::vector<int> Scenes_Drawn;

void DrawIntroCards() { Scenes_Drawn.push_back(1); }
void DrawConeTunnel() { Scenes_Drawn.push_back(2); }
void DrawLetterRow() { Scenes_Drawn.push_back(3); }
void DrawLetterTour() { Scenes_Drawn.push_back(4); }
void DrawGreetings() { Scenes_Drawn.push_back(5); }
void DrawCredits() { Scenes_Drawn.push_back(6); }
void DrawClosing() { Scenes_Drawn.push_back(7); }
