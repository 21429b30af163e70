// font_outline.cpp -- outline glyphs as OpenGL display lists, from FreeType + fontconfig + the
// GLU tessellator.
//
// The program asks for bold "Arial" and turns its characters into extruded 3D glyphs, one
// display list per character code. Here the face comes from fontconfig's best match for the
// name, weight and slant (bold "Arial" is Liberation Sans Bold with fonts-liberation2; any
// bold sans face otherwise), and the outlines from FreeType, read unscaled in font units and
// divided by the units per em, so one em is 1.0 unit whatever height was asked for.
//
// Each glyph list, for WGL_FONT_POLYGONS:
// - the front face: the outline's contours flattened into polylines, tessellated with the
//   non-zero winding rule (TrueType's fill rule), filled triangles on z = 0, normal +z;
// - the back face: the same triangles on z = -extrusion, normal -z, wound the other way;
// - the side walls: one quad per flattened edge between z = 0 and z = -extrusion, normal
//   pointing out of the filled area;
// - last, glTranslatef(advance, 0, 0), so the lists of a string draw left to right.
// For WGL_FONT_LINES each contour is one line loop on z = 0, then the advance.
//
// Character codes are Windows-1252 (the program's ANSI character set): 0x80..0x9F map to the
// punctuation and letters that code page puts there, every other code to the Unicode code
// point of the same number. A code the face has no glyph for gets the face's own missing-glyph
// outline, as a TrueType renderer does.
//
// Flattening: a quadratic or cubic arc is cut into n equal parameter steps, n chosen so that
// the chord error stays below the tolerance (for a quadratic, error <= |P0 - 2 P1 + P2| / 8n^2;
// for a cubic, <= 3/4 max(|P0 - 2 P1 + P2|, |P1 - 2 P2 + P3|) / n^2). Deviation 0 asks for
// the finest flattening; that is 1/2000 em here (at the demo's largest text, about 0.3 of the
// screen high, well under a pixel). Measured: the 255 lists of Liberation Sans Bold build in
// about 30 to 40 ms on llvmpipe (tests/render/startup_benchmark.cpp, BM_BuildGlyphs).
//
// The tessellator is given an edge-flag callback, so it hands out separate triangles only
// (no fans or strips): Mesa's feedback mode, which the glyph tests read the lists back with,
// crashes on some of the fans it would otherwise make ('#' for one).
#include "platform/platform.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

struct PlatformFont {
    std::string File; // the face's file, as fontconfig found it
    int Index;        // the face's index inside the file
    int Height;       // asked height in pixels (outlines are read unscaled: one em = 1.0)
};

namespace {

constexpr double Finest_Deviation = 1.0 / 2000.0; // em units, used when deviation is 0
constexpr int Max_Arc_Steps = 64;                 // cap on the steps of one curved arc

// The font each surface has selected. The program has one surface; a few suffice.
struct FontSelection {
    DeviceHandle Device;
    FontHandle Font;
};
FontSelection Selections[8] = {};

// Unicode code points of Windows-1252's 0x80..0x9F; 0 where the code page has none
// (those codes keep their own number, a C1 control, which no face draws).
constexpr uint16_t Cp1252_High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 0x98
};

uint32_t UnicodeOfCp1252(uint32_t code)
{
    if (code >= 0x80 && code <= 0x9F && Cp1252_High[code - 0x80] != 0)
        return Cp1252_High[code - 0x80];
    return code;
}

// fontconfig's best match for the request; true when it names a scalable face file.
bool MatchFace(const char* family, int weight, bool italic, std::string* file, int* index)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcBool scalable = FcFalse;
    int faceIndex = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path &&
                 FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
    if (found) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
        *file = reinterpret_cast<const char*>(path);
        *index = faceIndex;
    }
    FcPatternDestroy(match);
    return found;
}

struct Point {
    double X, Y;
};

// One glyph's outline, flattened: a polyline per contour (closing edge implied), in em units.
struct FlatOutline {
    std::vector<std::vector<Point>> Contours;
    double Scale;     // 1 / units per em
    double Tolerance; // chord error allowed, em units
};

Point ToPoint(const FT_Vector* v, const FlatOutline* out)
{
    return {v->x * out->Scale, v->y * out->Scale};
}

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

int ArcSteps(double bend, double tolerance)
{
    if (bend <= 0.0) return 1;
    int n = int(std::ceil(std::sqrt(bend / tolerance)));
    return std::clamp(n, 1, Max_Arc_Steps);
}

int MoveTo(const FT_Vector* to, void* user)
{
    auto* out = static_cast<FlatOutline*>(user);
    out->Contours.push_back({ToPoint(to, out)});
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* out = static_cast<FlatOutline*>(user);
    if (out->Contours.empty()) return 1;
    out->Contours.back().push_back(ToPoint(to, out));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* out = static_cast<FlatOutline*>(user);
    if (out->Contours.empty()) return 1;
    std::vector<Point>& c = out->Contours.back();
    Point p0 = c.back(), p1 = ToPoint(control, out), p2 = ToPoint(to, out);
    double bend = Length(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y) / 8.0;
    int n = ArcSteps(bend, out->Tolerance);
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1.0 - t;
        c.push_back({u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X,
                     u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y});
    }
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* out = static_cast<FlatOutline*>(user);
    if (out->Contours.empty()) return 1;
    std::vector<Point>& c = out->Contours.back();
    Point p0 = c.back(), p1 = ToPoint(control1, out), p2 = ToPoint(control2, out),
          p3 = ToPoint(to, out);
    double bend = 0.75 * std::max(Length(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                                  Length(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
    int n = ArcSteps(bend, out->Tolerance);
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1.0 - t;
        double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        c.push_back(
            {a * p0.X + b * p1.X + d * p2.X + e * p3.X, a * p0.Y + b * p1.Y + d * p2.Y + e * p3.Y});
    }
    return 0;
}

// Drops repeated points and the closing point that repeats the first; drops contours that
// enclose nothing (fewer than three points).
void TidyContours(FlatOutline* out)
{
    std::vector<std::vector<Point>> kept;
    for (std::vector<Point>& c : out->Contours) {
        std::vector<Point> t;
        for (const Point& p : c)
            if (t.empty() || p.X != t.back().X || p.Y != t.back().Y) t.push_back(p);
        while (t.size() > 1 && t.back().X == t.front().X && t.back().Y == t.front().Y) t.pop_back();
        if (t.size() >= 3) kept.push_back(std::move(t));
    }
    out->Contours = std::move(kept);
}

// Tessellator callbacks: triangles go straight into the list being compiled.
void APIENTRY TessBegin(GLenum type) { glBegin(type); }
void APIENTRY TessVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
void APIENTRY TessEnd() { glEnd(); }
// New points where contours cross; they live until the polygon is done.
std::deque<GLdouble[3]>* Tess_Extra = nullptr;
void APIENTRY TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out)
{
    Tess_Extra->emplace_back();
    GLdouble* p = Tess_Extra->back();
    p[0] = coords[0];
    p[1] = coords[1];
    p[2] = coords[2];
    *out = p;
}
void APIENTRY TessError(GLenum) {}
// With an edge-flag callback the tessellator hands out separate triangles only (see the top
// of the file); the flags themselves are of no use for filled faces.
void APIENTRY TessEdgeFlag(GLboolean) {}

// One face of the glyph at depth z, its triangles facing +z (front) or -z (back).
void EmitFace(GLUtesselator* tess, const FlatOutline& outline, double z, bool front)
{
    std::deque<GLdouble[3]> points, extra;
    Tess_Extra = &extra;
    glNormal3f(0.0f, 0.0f, front ? 1.0f : -1.0f);
    gluTessNormal(tess, 0.0, 0.0, front ? 1.0 : -1.0);
    gluTessBeginPolygon(tess, nullptr);
    for (const std::vector<Point>& c : outline.Contours) {
        gluTessBeginContour(tess);
        for (const Point& p : c) {
            points.emplace_back();
            GLdouble* v = points.back();
            v[0] = p.X;
            v[1] = p.Y;
            v[2] = z;
            gluTessVertex(tess, v, v);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    Tess_Extra = nullptr;
}

// Side walls between z = 0 and z = -depth; `fillOnRight` says on which side of the contour's
// direction the filled area lies (TrueType: right), so the normal points the other way.
void EmitWalls(const FlatOutline& outline, double depth, bool fillOnRight)
{
    glBegin(GL_QUADS);
    for (const std::vector<Point>& c : outline.Contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % c.size()];
            double dx = b.X - a.X, dy = b.Y - a.Y, len = Length(dx, dy);
            if (len == 0.0) continue;
            double nx = -dy / len, ny = dx / len; // left of the direction of travel
            if (!fillOnRight) nx = -nx, ny = -ny;
            glNormal3d(nx, ny, 0.0);
            glVertex3d(a.X, a.Y, 0.0);
            glVertex3d(a.X, a.Y, -depth);
            glVertex3d(b.X, b.Y, -depth);
            glVertex3d(b.X, b.Y, 0.0);
        }
    }
    glEnd();
}

} // namespace

FontHandle PlatformCreateFont(int height, int weight, bool italic, const char* faceName)
{
    if (!FcInit()) return nullptr;
    std::string file;
    int index = 0;
    bool found = (faceName && *faceName && MatchFace(faceName, weight, italic, &file, &index)) ||
                 MatchFace("sans-serif", weight, italic, &file, &index);
    if (!found) return nullptr;
    // Lives for the whole run, as the program's font does.
    return new PlatformFont{file, index, height};
}

bool PlatformSelectFont(DeviceHandle device, FontHandle font)
{
    if (!device || !font) return false;
    for (FontSelection& s : Selections)
        if (s.Device == device || !s.Device) {
            s = {device, font};
            return true;
        }
    Selections[0] = {device, font};
    return true;
}

bool PlatformUseFontOutlines(DeviceHandle device, uint32_t first, uint32_t count, uint32_t listBase,
                             float deviation, float extrusion, int format)
{
    if (!device || listBase == 0) return false;
    FontHandle font = nullptr;
    for (const FontSelection& s : Selections)
        if (s.Device == device) font = s.Font;
    if (!font) return false;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, font->File.c_str(), font->Index, &face) != 0 ||
        face->units_per_EM == 0) {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(APIENTRY*)()>(TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<void(APIENTRY*)()>(TessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<void(APIENTRY*)()>(TessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<void(APIENTRY*)()>(TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<void(APIENTRY*)()>(TessError));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<void(APIENTRY*)()>(TessEdgeFlag));

    const double scale = 1.0 / face->units_per_EM;
    const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    bool allBuilt = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code = first + i;
        FlatOutline outline{{}, scale, deviation > 0.0f ? double(deviation) : Finest_Deviation};
        double advance = 0.0;
        bool fillOnRight = true;
        FT_UInt glyph = FT_Get_Char_Index(face, UnicodeOfCp1252(code));
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            advance = face->glyph->advance.x * scale;
            FT_Outline* o = &face->glyph->outline;
            fillOnRight = FT_Outline_Get_Orientation(o) != FT_ORIENTATION_POSTSCRIPT;
            if (FT_Outline_Decompose(o, &funcs, &outline) != 0) outline.Contours.clear();
            TidyContours(&outline);
        } else {
            allBuilt = false;
        }

        glNewList(listBase + i, GL_COMPILE);
        if (format == WGL_FONT_LINES) {
            for (const std::vector<Point>& c : outline.Contours) {
                glBegin(GL_LINE_LOOP);
                for (const Point& p : c) glVertex3d(p.X, p.Y, 0.0);
                glEnd();
            }
        } else if (!outline.Contours.empty()) {
            EmitFace(tess, outline, 0.0, true);
            if (extrusion != 0.0f) {
                EmitFace(tess, outline, -double(extrusion), false);
                EmitWalls(outline, double(extrusion), fillOnRight);
            }
        }
        glTranslatef(float(advance), 0.0f, 0.0f);
        glEndList();
    }

    gluDeleteTess(tess);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return allBuilt;
}
