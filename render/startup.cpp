#include "render/startup.h"

#include <GL/gl.h>

#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"

void PrepareGraphics() {
    glSetPerspective(Screen_Width, Screen_Height, FoV_1);
    // Nothing else is set: depth test, lighting, texturing and blending stay off until a
    // scene or a helper turns them on, and the clear colour stays black.
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glCreateQuadric();
    glCreateOutlineFont(0, "Arial", Font_Extrusion, WGL_FONT_POLYGONS);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    LoadTextureBank();
}
