// Not built yet: the shapes draw nothing.
#include "render/geometry.h"

void glDrawCube(int32_t) {}
void glDrawSquare() {}
void glDrawTorus(float, float, int32_t, int32_t, GLenum) {}
void glDrawPictureCube(uint32_t) {}
