// helpers.cpp -- the small drawing steps that start-up and the scenes share.
//
// Each routine works on the OpenGL state directly and leaves exactly the state its comment
// in helpers.h and here states: the scenes draw on top of whatever the last helper left
// (blending, binding, colour, depth test), so that state is part of each routine's promise.
#include "render/helpers.h"

#include "render/shared_state.h"
#include "render/texture_bank.h"

GLUquadric* Quadric = nullptr;
uint32_t Font_Base = 0;
FontHandle Font_Handle = nullptr;
char Time_Text[24] = {};

namespace {
constexpr double Near_Plane = 0.1;
constexpr double Far_Plane = 100.0;
constexpr uint32_t Beat_Period = 400;    // ms
constexpr uint32_t Beat_Window = 20;     // ms: a beat lasts 0..20 of each period
constexpr uint32_t Flicker_Length = 300; // ms of the icon flicker
constexpr uint32_t Icon_Time = 37;       // ms per icon
constexpr int Icon_Count = 8;
// Depth of the fade quad. At 0.1, the near plane, the quad's clip-space z lies about 3e-9
// inside -w, less than one single-precision rounding step of the transform (about 7e-9 at
// that size), so whether a driver keeps or clips it depends on its arithmetic (llvmpipe
// happens to keep it). 0.1001 is nearer than anything the scenes draw, leaves a margin of
// 1e-3 in window depth, and the 2x2 quad covers the 45-degree view there (about 0.083 high)
// as it does at 0.1.
constexpr float Fade_Depth = -0.1001f;
} // namespace

void glStartFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}

void glLookAt(const Vector3& eye, const Vector3& centre, const Vector3& up)
{
    gluLookAt(eye.vX, eye.vY, eye.vZ, centre.vX, centre.vY, centre.vZ, up.vX, up.vY, up.vZ);
}

void glSetPerspective(int32_t width, int32_t height, double fieldOfView)
{
    double aspect = double(width) / double(height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, aspect, Near_Plane, Far_Plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Leaves the model-view at the identity and the clear colour black; the back buffer holds
// whatever the swap left there.
void glFlash()
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    PlatformSwapBuffers(Device_Context);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Each pixel becomes 0 * a + destination * a. Leaves lighting, texturing and blending off,
// the blend function (GL_SRC_ALPHA, GL_SRC_ALPHA), the colour (0, 0, 0, a), the model-view
// as it was.
void glFadeFrame(float a)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, Fade_Depth);
    glColor4f(0.0f, 0.0f, 0.0f, a);
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glEnd();
    glPopMatrix();
    glDisable(GL_BLEND);
}

void glCreateQuadric()
{
    Quadric = gluNewQuadric();
    gluQuadricDrawStyle(Quadric, GLU_FILL);
    gluQuadricNormals(Quadric, GLU_SMOOTH);
    gluQuadricTexture(Quadric, GL_TRUE);
}

// Reserves 256 lists; builds codes 0..254 from the face; list 255 stays empty.
void glCreateOutlineFont(int32_t italic, const char* faceName, float extrusion, int format)
{
    Font_Base = glGenLists(256);
    Font_Handle = PlatformCreateFont(24, FW_BOLD, italic != 0, faceName);
    PlatformSelectFont(Device_Context, Font_Handle);
    PlatformUseFontOutlines(Device_Context, 0, 255, Font_Base, 0.0f, extrusion, format);
}

// Exactly n bytes, zero bytes included; the list base is restored afterwards.
void glDrawText(const char* s, int32_t n)
{
    glPushAttrib(GL_LIST_BIT);
    glListBase(Font_Base);
    glCallLists(n, GL_UNSIGNED_BYTE, s);
    glPopAttrib();
}

void IntToString(int32_t value, char* buffer)
{
    if (value == 0) {
        buffer[0] = '0';
        buffer[1] = 0;
        return;
    }
    char* digits = buffer;
    uint32_t magnitude = uint32_t(value);
    if (value < 0) {
        *digits++ = '-';
        magnitude = 0u - magnitude; // 2147483648 for the most negative value
    }
    char* end = digits;
    while (magnitude != 0) {
        *end++ = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    *end = 0;
    for (char *lo = digits, *hi = end - 1; lo < hi; ++lo, --hi) {
        char c = *lo;
        *lo = *hi;
        *hi = c;
    }
}

bool IsBeat() { return CurrentTime % Beat_Period <= Beat_Window; }

// Leaves the clear colour black, blending off, the colour (0, 0, 0, 1), the model-view at
// the identity; texturing as the caller had it.
void glTimeFlash(const char* text)
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);
    if (text == Time_Text) IntToString(int32_t(CurrentTime), Time_Text);
    glColor3f(0.0f, 0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(-1.0f, -0.3f, -1.9f);
    glDrawText(text, 4);
    glPopMatrix();
    PlatformSwapBuffers(Device_Context);
}

// On the 37 ms boundaries and in the last 4 ms nothing is bound and the previous frame's
// icon stays. Leaves the icon bound, the colour white and the model-view at z -2.2.
bool DrawIconFlicker(uint32_t b)
{
    if (!(b < CurrentTime && CurrentTime < b + Flicker_Length)) return false;
    for (int i = 0; i < Icon_Count; ++i) {
        if (b + Icon_Time * i < CurrentTime && CurrentTime < b + Icon_Time * (i + 1))
            glBindTexture(GL_TEXTURE_2D, IconSet[i].Handle);
    }
    glTranslatef(0.0f, 0.0f, -2.2f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glDrawQuad();
    return true;
}

void glDrawCone() { gluCylinder(Quadric, R0, R10, R20, 32, 32); }

void glDrawQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glEnd();
}
