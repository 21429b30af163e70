// greetings.cpp -- not built yet: its window draws nothing.
#include "scenes/scenes.h"

void DrawGreetings() {}
void ResetGreetingsState() {}
