#include "scenes/scenes.h"

// Not built yet: its window draws nothing.
void DrawIntroCards() {}
