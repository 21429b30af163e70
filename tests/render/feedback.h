// feedback.h -- what a drawing call sends down the pipeline, caught in GL feedback mode under
// an orthographic view of -10..10 on every axis (nothing of the shapes under test is clipped),
// with positions turned back into the caller's units.
#pragma once

#include <functional>
#include <vector>

#include <GL/gl.h>

struct FeedbackVertex {
    float X, Y, Z; // object units (identity model-view)
    float S, T;    // texture coordinate
    float R;       // red of the vertex colour (lit, when lighting is on)
};
struct FeedbackPrimitive {
    GLenum Token; // GL_POLYGON_TOKEN, GL_LINE_TOKEN (resets count as lines), GL_POINT_TOKEN
    std::vector<FeedbackVertex> Vertices;
};

std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw);
