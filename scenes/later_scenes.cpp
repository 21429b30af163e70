// The scenes after the letter row are not built yet: their windows draw nothing.
#include "scenes/scenes.h"

void DrawLetterTour() {}
void DrawGreetings() {}
void DrawCredits() {}
void DrawClosing() {}
