// gl_call_log.cpp -- see gl_call_log.h.
#include "gl_call_log.h"

#include <initializer_list>

#include <GL/gl.h>
#include <GL/glu.h>

#include "interpose.h"

std::vector<LoggedCall>* Call_Log = nullptr;
bool Log_Vertices = false;
int Log_Frame = -1;

namespace {

void Log(GlCall kind, unsigned name, unsigned param, std::initializer_list<double> values,
         bool withState)
{
    LoggedCall c{};
    c.Frame = Log_Frame;
    c.Kind = kind;
    c.Name = name;
    c.Param = param;
    int i = 0;
    for (double v : values) c.Value[i++] = v;
    c.HasState = withState;
    if (withState) c.State = TakeGlState();
    Call_Log->push_back(c);
}

bool LoggingVertices() { return Call_Log && Log_Vertices; }

} // namespace

extern "C" void glBindTexture(GLenum target, GLuint texture)
{
    static auto real = RealFunction<void (*)(GLenum, GLuint)>("glBindTexture");
    real(target, texture);
    if (Call_Log && target == GL_TEXTURE_2D) Log(GlCall::Bind, texture, 0, {}, true);
}

extern "C" void gluCylinder(GLUquadric* q, GLdouble base, GLdouble top, GLdouble height,
                            GLint slices, GLint stacks)
{
    static auto real =
        RealFunction<void (*)(GLUquadric*, GLdouble, GLdouble, GLdouble, GLint, GLint)>(
            "gluCylinder");
    if (Call_Log)
        Log(GlCall::Cylinder, 0, 0, {base, top, height, double(slices), double(stacks)}, true);
    real(q, base, top, height, slices, stacks);
}

extern "C" void gluQuadricDrawStyle(GLUquadric* q, GLenum style)
{
    static auto real = RealFunction<void (*)(GLUquadric*, GLenum)>("gluQuadricDrawStyle");
    if (Call_Log) Log(GlCall::Style, style, 0, {}, true);
    real(q, style);
}

extern "C" void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    static auto real =
        RealFunction<void (*)(GLdouble, GLdouble, GLdouble, GLdouble)>("gluPerspective");
    if (Call_Log) Log(GlCall::Perspective, 0, 0, {fovy, aspect, zNear, zFar}, true);
    real(fovy, aspect, zNear, zFar);
}

extern "C" void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    static auto real = RealFunction<void (*)(GLenum, GLenum, const GLfloat*)>("glLightfv");
    if (Call_Log)
        Log(GlCall::Light, light, pname, {params[0], params[1], params[2], params[3]}, true);
    real(light, pname, params);
}

extern "C" void glBegin(GLenum mode)
{
    static auto real = RealFunction<void (*)(GLenum)>("glBegin");
    if (LoggingVertices()) Log(GlCall::Begin, mode, 0, {}, false);
    real(mode);
}

extern "C" void glEnd()
{
    static auto real = RealFunction<void (*)()>("glEnd");
    if (LoggingVertices()) Log(GlCall::End, 0, 0, {}, false);
    real();
}

extern "C" void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat, GLfloat)>("glNormal3f");
    if (LoggingVertices()) Log(GlCall::Normal, 0, 0, {x, y, z}, false);
    real(x, y, z);
}

extern "C" void glTexCoord2f(GLfloat s, GLfloat t)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat)>("glTexCoord2f");
    if (LoggingVertices()) Log(GlCall::TexCoord, 0, 0, {s, t}, false);
    real(s, t);
}

extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
    if (LoggingVertices()) Log(GlCall::Vertex, 0, 0, {x, y, z}, false);
    real(x, y, z);
}

extern "C" void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    static auto real = RealFunction<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glColor4f");
    if (LoggingVertices()) Log(GlCall::Colour, 0, 0, {r, g, b, a}, false);
    real(r, g, b, a);
}
