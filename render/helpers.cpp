// Not built yet: the helpers do nothing.
#include "render/helpers.h"

GLUquadric* Quadric = nullptr;
uint32_t Font_Base = 0;
FontHandle Font_Handle = nullptr;
char Time_Text[24] = {};

void glSetPerspective(int32_t, int32_t, double) {}
void glFlash() {}
void glFadeFrame(float) {}
void glCreateQuadric() {}
void glCreateOutlineFont(int32_t, const char*, float, int) {}
void glDrawText(const char*, int32_t) {}
void IntToString(int32_t, char* buffer) { buffer[0] = 0; }
bool IsBeat() { return false; }
void glTimeFlash(const char*) {}
bool DrawIconFlicker(uint32_t) { return false; }
void glDrawCone() {}
void glDrawQuad() {}
