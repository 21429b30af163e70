/*
 * Draws the caller's shapes under an orthographic view of -10..10 on every axis with an identity
 * model-view, caught in GL feedback mode instead of rasterised. Matrices and enable bits are
 * pushed before and popped after, so the caller's GL state comes back unchanged. The feedback
 * tokens are then parsed into primitives, with window positions mapped back through the viewport
 * into the -10..10 units and texture coordinates divided by q.
 */
#include "tests/render/feedback.h"

#include "tests/render/gl_fixture.h"

std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw)
{
    constexpr float Extent = 10.0f;
    std::vector<GLfloat> buffer(1 << 20);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-Extent, Extent, -Extent, Extent, -Extent, Extent);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_POLYGON_SMOOTH);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative count if the
    // buffer overflowed; in that case the loop below yields no primitives.
    GLint used = glRenderMode(GL_RENDER);
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    auto vertex = [&](const GLfloat* v) {
        FeedbackVertex out;
        // Inverts the viewport mapping. Example: viewport 0, 0, 256, 256 and window x 192 give
        // (192 / 256 * 2 - 1) * 10 = 5.
        out.X = ((v[0] - viewport[0]) / viewport[2] * 2 - 1) * Extent;
        out.Y = ((v[1] - viewport[1]) / viewport[3] * 2 - 1) * Extent;
        out.Z = -(v[2] * 2 - 1) * Extent; // window depth 0..1 back to z
        out.R = v[3];
        out.S = v[7] / v[10];
        out.T = v[8] / v[10];
        return out;
    };
    // GL_3D_COLOR_TEXTURE vertices are x, y, z, then RGBA colour, then s, t, r, q.
    constexpr int Vertex_Size = 3 + 4 + 4;
    std::vector<FeedbackPrimitive> primitives;
    for (GLint i = 0; i < used;) {
        GLenum token = GLenum(buffer[i++]);
        FeedbackPrimitive p;
        p.Token = token == GL_LINE_RESET_TOKEN ? GL_LINE_TOKEN : token;
        int count = 0;
        if (token == GL_POLYGON_TOKEN)
            count = int(buffer[i++]);
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                 token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN)
            count = 1;
        else if (token == GL_PASS_THROUGH_TOKEN) {
            // A pass-through token carries one value, skipped along with the token.
            ++i;
            continue;
        }
        for (int k = 0; k < count; ++k, i += Vertex_Size) p.Vertices.push_back(vertex(&buffer[i]));
        primitives.push_back(std::move(p));
    }
    return primitives;
}
