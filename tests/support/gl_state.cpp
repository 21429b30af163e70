// gl_state.cpp -- see gl_state.h.
#include "gl_state.h"

GlState TakeGlState(bool takeError)
{
    GlState s;
    // glGetError both returns and clears one error flag; skipping it leaves that flag for a later
    // snapshot.
    if (takeError) s.Error = glGetError();
    s.Blend = glIsEnabled(GL_BLEND);
    s.Texture2D = glIsEnabled(GL_TEXTURE_2D);
    s.DepthTest = glIsEnabled(GL_DEPTH_TEST);
    s.GenS = glIsEnabled(GL_TEXTURE_GEN_S);
    s.GenT = glIsEnabled(GL_TEXTURE_GEN_T);
    s.Lighting = glIsEnabled(GL_LIGHTING);
    s.Light0 = glIsEnabled(GL_LIGHT0);
    s.Light1 = glIsEnabled(GL_LIGHT1);
    s.ColorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
    // The single `v` is reused for each query, since every glGetIntegerv overwrites it before its
    // copy.
    GLint v = 0;
    glGetIntegerv(GL_BLEND_SRC, &v);
    s.BlendSrc = v;
    glGetIntegerv(GL_BLEND_DST, &v);
    s.BlendDst = v;
    glGetIntegerv(GL_MATRIX_MODE, &v);
    s.MatrixMode = v;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    s.Bound = unsigned(v);
    glGetFloatv(GL_CURRENT_COLOR, s.Colour);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.TexCoord);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.ClearColour);
    glGetFloatv(GL_CURRENT_NORMAL, s.Normal);
    glGetDoublev(GL_MODELVIEW_MATRIX, s.ModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, s.Projection);
    glGetIntegerv(GL_VIEWPORT, s.Viewport);
    // GL_LIGHT0 + i relies on the light enums being consecutive, so i = 0 and 1 give GL_LIGHT0 and
    // GL_LIGHT1, matching the two rows of each light array.
    for (int i = 0; i < 2; i++) {
        glGetLightfv(GL_LIGHT0 + i, GL_AMBIENT, s.Ambient[i]);
        glGetLightfv(GL_LIGHT0 + i, GL_DIFFUSE, s.Diffuse[i]);
        glGetLightfv(GL_LIGHT0 + i, GL_POSITION, s.Position[i]);
    }
    return s;
}
