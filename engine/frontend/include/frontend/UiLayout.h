// The UI canvases as the front end draws them, and where the pointer lands on them.
//
// Placing a canvas. A root canvas covers the screen: its root rect is scaled evenly to fit the view and
// centred in it. A canvas whose object has a parent stands in the world (the hub's door signs): canvas units
// are its object's own units (its scale makes them small), centred on the object at the root rect's
// pivot, and it reads the right way round from either side, like a sign painted on both faces. A canvas
// inside another canvas is part of the outer one.
//
// Order. World canvases first (with the 3-D view's depth, farthest first), then screen canvases by sorting
// order, ties in creation order; within a canvas, each object before its children, children in order.
//
// What is drawn, for each object active in the hierarchy (inactive ones hide their children):
// - Image: a rect in its colour (times the stand-in colour of its sprite, SpriteTint), cut to its fill
//   amount from the left.
// - Slider: its fill, from the left up to its value, in its fill colour; a handle when it is interactable.
// - Toggle: a dark check mark inside its rect while it is on.
// - Text: its styled runs in its rect, wrapped at blanks to the rect's width, each line centred, the block
//   centred upright; a label without a rect of its own takes its parent's.
// - Buttons, toggles and sliders tint the image on their object: greyer when they do not accept input,
//   lighter under the pointer, darker while pressed.
// Everything is multiplied by the object's group transparency (ControlGroup::EffectiveAlpha). A scroll view
// clips what lies inside it to its rect.
//
// The pointer. Every image, label and slider with anything visible catches the pointer over its rect; what
// it reaches is the nearest object at or above it (within the canvas) with a button, toggle, slider, pointer
// entries or scroll view, or nothing (the rect only blocks what lies under it). The topmost catch wins:
// screen canvases from the top, then world canvases along the pointer's ray, nearest first.
#pragma once

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Ui.h"
#include "frontend/Matrix.h"

namespace engine {
class Runtime;
}

namespace engine::frontend {

// Font metrics and the places of glyph pictures in the atlas; the font renderer, or a test's stand-in.
class GlyphSource {
  public:
    struct Glyph {
        float advance = 0;
        // The picture's box in pixels from the pen on the baseline: left edge, top edge above the baseline.
        float left = 0, top = 0, width = 0, height = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    virtual ~GlyphSource() = default;
    virtual Glyph Get(char32_t codepoint, int pixelSize, bool bold, bool italic) = 0;
    virtual float Ascent(int pixelSize) = 0;
    virtual float LineHeight(int pixelSize) = 0;
    // A texel of full coverage, for flat rects.
    virtual Vector2 SolidTexel() = 0;
};

// The code points of UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

struct PlacedGlyph {
    char32_t codepoint = 0;
    Vector2 pen;  // on the baseline, canvas units
    float unitsPerPixel = 1;
    GlyphSource::Glyph glyph;
    Color color;
};

// Lays a label out in `box` (canvas units); `pixelsPerUnit` is how many pixels a canvas unit covers where
// the label is shown, so that glyphs are drawn at the size they are seen at.
std::vector<PlacedGlyph> LayoutText(const std::vector<TextRun>& runs, int fontSize, Color color, UiBox box,
                                    float pixelsPerUnit, GlyphSource& glyphs);

struct UiVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// A rect that catches the pointer; `receiver` is empty when it only blocks.
struct UiCatch {
    UiBox box;
    ObjectRef receiver;
};

struct UiCanvasDraw {
    bool world = false;
    ObjectRef canvas;
    // Canvas units to pixels (screen) or to world positions (world): position = origin + x * axisX + y *
    // axisY.
    Vector3 origin, axisX, axisY;
    std::vector<UiVertex> vertices;  // triangles, in pixels (screen) or world positions
    std::vector<UiCatch> catches;    // in drawing order
};

// Where the UI is shown: the view's rect in the window's pixels (origin bottom left) and the camera the
// world canvases are seen from.
struct UiView {
    float x = 0, y = 0, width = 1280, height = 720;
    bool hasCamera = false;
    Vector3 cameraPosition;
    Quaternion cameraRotation;
};

struct UiFrame {
    std::vector<UiCanvasDraw> canvases;  // in drawing order
    size_t Quads() const;
};

// The state the pointer gives controls: under the pointer, and held down on.
struct UiPointerState {
    ObjectRef hovered;
    ObjectRef pressed;
};

UiFrame LayoutUi(Runtime& runtime, const UiView& view, GlyphSource& glyphs, const UiPointerState& pointer);

struct UiPick {
    bool caught = false;  // something was under the pointer
    int canvas = -1;      // which of the frame's canvases
    ObjectRef receiver;   // what it reaches (may be empty)
    Vector2 canvasPoint;  // where, in canvas units
    UiBox box;            // the rect that caught it
};

// What the pointer at a window pixel is over. For world canvases the ray is the camera's through the
// pixel (origin and direction in the world).
UiPick PickUi(const UiFrame& frame, Vector2 pixel, Vector3 rayOrigin, Vector3 rayDirection);
// The canvas point under a window pixel (screen canvases) or where the ray meets the canvas's plane in
// front of its origin (world canvases); false when the ray misses it.
bool CanvasPointOf(const UiCanvasDraw& canvas, Vector2 pixel, Vector3 rayOrigin, Vector3 rayDirection,
                   Vector2& point, float* rayDistance = nullptr);

}  // namespace engine::frontend
