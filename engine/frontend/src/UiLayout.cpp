/*
 * Turns the enabled canvases of a running scene into triangle lists, and finds which interface
 * object lies under a pointer. LayoutUi sorts the outermost canvases, gives each an origin and two
 * axes, and walks its object tree; the walk appends triangles and catch boxes in the same order,
 * calling LayoutText for text. PickUi works on that finished frame: CanvasPointOf undoes the
 * origin and axes, and the catch boxes are searched from the last drawn backwards. Layout and
 * picking therefore agree only while both use the same UiFrame and the canvas order LayoutUi
 * produced.
 */
#include "frontend/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "frontend/SceneBatches.h"

namespace engine::frontend {

namespace {

constexpr Color kCheckMark{0.12f, 0.12f, 0.14f, 1};
constexpr Color kHandle{0.95f, 0.95f, 0.95f, 1};
// These three multiply a control's colour by its state: below 1 darkens, above 1 brightens until
// Tinted caps the channel.
constexpr float kDisabledTint = 0.78f;
constexpr float kHoverTint = 1.15f;
constexpr float kPressedTint = 0.8f;
// Limits, in pixels, on the glyph size LayoutText asks the glyph source for, whatever the canvas
// scale.
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 160;

// Colour channels are capped at 1, so the handle's 0.95 under the hover tint (1.0925) becomes 1.
// The tint leaves alpha alone; that is scaled by the group alpha.
Color Tinted(Color c, float tint, float alpha) {
    return {std::min(1.0f, c.r * tint), std::min(1.0f, c.g * tint), std::min(1.0f, c.b * tint), c.a * alpha};
}

// All four edges count as inside, so a point on the border shared by two boxes is in both, and the
// search order in PickUi decides between them.
bool Contains(const UiBox& b, Vector2 p) {
    return p.x >= b.min.x && p.y >= b.min.y && p.x <= b.min.x + b.size.x && p.y <= b.min.y + b.size.y;
}

// The overlap of two boxes, or nothing when they merely touch: x ranges 0 to 10 and 10 to 20 give
// x0 = x1 = 10, which is no overlap. A returned box thus has a positive width and height.
std::optional<UiBox> Intersect(const UiBox& a, const UiBox& b) {
    const float x0 = std::max(a.min.x, b.min.x), y0 = std::max(a.min.y, b.min.y);
    const float x1 = std::min(a.min.x + a.size.x, b.min.x + b.size.x);
    const float y1 = std::min(a.min.y + a.size.y, b.min.y + b.size.y);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return UiBox{{x0, y0}, {x1 - x0, y1 - y0}};
}

// Objects that can be the target of a pointer event. Anything else passes its catches to the
// nearest such ancestor.
bool IsReceiver(const GameObject& o) {
    return o.GetComponent<Control>() || o.GetComponent<PointerEntries>() || o.GetComponent<ScrollView>();
}

// One canvas's walk: its objects into triangles and pointer catches.
class CanvasWalk {
  public:
    CanvasWalk(UiCanvasDraw& out, GlyphSource& glyphs, const UiPointerState& pointer, float pixelsPerUnit)
        : out_(out),
          glyphs_(glyphs),
          pointer_(pointer),
          pixelsPerUnit_(pixelsPerUnit),
          solid_(glyphs.SolidTexel()) {}

    // Draws an object before its children, so children lie on top. The receiver and clip are
    // passed by value: a change made here reaches the descendants but not the siblings.
    void Visit(GameObject& object, UiBox inherited, ObjectRef receiver, std::optional<UiBox> clip) {
        auto* rect = object.GetComponent<UiRect>();
        // An object without a rect takes its parent's box, so plain grouping objects do not
        // disturb the layout below them.
        const UiBox box = rect ? rect->Box() : inherited;
        // Replaces the inherited receiver, so a label inside a button catches for the button,
        // while a control inside a scroll view catches for itself.
        if (IsReceiver(object)) receiver = &object;
        const float alpha = ControlGroup::EffectiveAlpha(object);
        bool visible = false;

        // The tint belongs to this object's image and slider handle and is not handed to children.
        // A control that refuses input looks disabled even while pressed or hovered, and pressed
        // wins over hovered.
        float tint = 1;
        if (auto* control = object.GetComponent<Control>(); control && control->Enabled()) {
            if (!control->AcceptsInput())
                tint = kDisabledTint;
            else if (pointer_.pressed == ObjectRef(&object))
                tint = kPressedTint;
            else if (pointer_.hovered == ObjectRef(&object))
                tint = kHoverTint;
        }
        if (auto* image = object.GetComponent<Image>(); image && image->Enabled()) {
            Color c = image->GetColor();
            if (image->Sprite()) {
                // The sprite's tint multiplies the image's colour channels; the alpha stays the
                // image's own.
                const Color s = SpriteTint(image->Sprite().Name());
                c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a};
            }
            c = Tinted(c, tint, alpha);
            // A partly filled image is cut from the right: width 200 at a fill of 0.25 draws 50
            // units from the left edge. Its catch box further down is still the full box.
            UiBox filled = box;
            filled.size.x *= image->FillAmount();
            // An image that is empty, clipped away or fully transparent does not make the object
            // catch the pointer.
            visible |= Quad(filled, c, clip) && c.a > 0;
        }
        if (auto* slider = object.GetComponent<Slider>(); slider && slider->Enabled()) {
            UiBox fill = box;
            fill.size.x *= slider->NormalizedValue();
            Quad(fill, Tinted(slider->FillColor(), 1, alpha), clip);
            if (slider->Interactable()) {
                // The handle is centred on the end of the fill and sticks out by a fifth of the
                // height above and below. For a slider 20 high it is 10 wide and runs from 4 below
                // the box to 24 above its bottom edge.
                const float w = std::max(6.0f, box.size.y * 0.5f);
                Quad({{box.min.x + fill.size.x - w / 2, box.min.y - box.size.y * 0.2f},
                      {w, box.size.y * 1.4f}},
                     Tinted(kHandle, tint, alpha), clip);
            }
            // A slider at its minimum draws no fill, yet has to be grabbed, so visibility depends
            // on alpha and not on what was drawn.
            visible = alpha > 0;
        }
        if (auto* toggle = object.GetComponent<Toggle>(); toggle && toggle->Enabled() && toggle->IsOn()) {
            // Insetting 22% on every side leaves a mark 56% of the box in size. The mark does not
            // set `visible`; the toggle catches through its image or text.
            const Vector2 inset = box.size * 0.22f;
            Quad({box.min + inset, box.size - inset * 2}, Tinted(kCheckMark, 1, alpha), clip);
        }
        if (auto* text = object.GetComponent<Text>(); text && text->Enabled()) {
            const Color base = text->GetColor();
            for (const PlacedGlyph& g :
                 LayoutText(text->StyledRuns(), text->FontSize(), base, box, pixelsPerUnit_, glyphs_)) {
                const float k = g.unitsPerPixel;
                // Canvas y grows upwards: `top` is measured up from the baseline, so the quad's
                // lower edge is `top - height` above it. The factor k turns glyph pixels into
                // canvas units.
                const UiBox quad{{g.pen.x + g.glyph.left * k, g.pen.y + (g.glyph.top - g.glyph.height) * k},
                                 {g.glyph.width * k, g.glyph.height * k}};
                const Color c = Tinted(g.color, 1, alpha);
                // The quad's min corner is its bottom left, so it takes v1 and the top takes v0;
                // swapping them would turn the glyphs upside down. Glyphs without a bitmap are
                // skipped.
                if (quad.size.x > 0 && quad.size.y > 0)
                    Quad(quad, c, clip, Vector2{g.glyph.u0, g.glyph.v1}, Vector2{g.glyph.u1, g.glyph.v0});
            }
            // Text catches over its whole box, gaps between letters included. The test uses the
            // base colour's alpha, not the colours of single runs.
            visible |= !text->GetText().empty() && base.a * alpha > 0;
        }
        if (visible) {
            // Only the part of the box inside the clip catches, so scrolled-away content takes no
            // clicks. The receiver may be empty; the catch still counts and shields whatever lies
            // behind it.
            const std::optional<UiBox> caught = clip ? Intersect(box, *clip) : std::optional<UiBox>(box);
            if (caught) out_.catches.push_back({*caught, receiver});
        }
        if (object.GetComponent<ScrollView>())
            clip = clip ? Intersect(box, *clip) : std::optional<UiBox>(box);
        if (clip && clip->size.x <= 0) return;
        // Children are walked in sibling order, and an inactive child drops its whole subtree.
        // Nested canvases are walked here too, as part of the outer one.
        for (GameObject* child : object.GetTransform().Children())
            if (child->ActiveSelf()) Visit(*child, box, receiver, clip);
    }

  private:
    // A rect with texture coordinates from uv0 (its min corner) to uv1, cut to `clip`. Returns whether
    // anything is left of it.
    bool Quad(UiBox box, Color c, const std::optional<UiBox>& clip, std::optional<Vector2> uv0 = {},
              std::optional<Vector2> uv1 = {}) {
        // Without texture coordinates both corners use the solid texel, so plain boxes and glyphs
        // can share one texture and one vertex list.
        Vector2 a = uv0.value_or(solid_), b = uv1.value_or(solid_);
        if (clip) {
            const std::optional<UiBox> cut = Intersect(box, *clip);
            if (!cut) return false;
            // Maps a point of the uncut box to its texture coordinate, so that clipping cuts a
            // glyph instead of squeezing it. A box from 0 to 10 with u from 0.2 to 0.4, cut to 5
            // to 10, keeps u from 0.3 to 0.4.
            auto lerp = [&](Vector2 p) {
                const float tx = box.size.x > 0 ? (p.x - box.min.x) / box.size.x : 0;
                const float ty = box.size.y > 0 ? (p.y - box.min.y) / box.size.y : 0;
                return Vector2{a.x + (b.x - a.x) * tx, a.y + (b.y - a.y) * ty};
            };
            // Both corners are worked out before a, b or box change, because the lambda reads all
            // three by reference.
            const Vector2 na = lerp(cut->min), nb = lerp(cut->min + cut->size);
            a = na;
            b = nb;
            box = *cut;
        }
        // Catches empty boxes when there is no clip, since Intersect has not looked at them then.
        if (box.size.x <= 0 || box.size.y <= 0) return false;
        const Vector2 p0 = box.min, p1 = box.min + box.size;
        const UiVertex v00 = Vertex({p0.x, p0.y}, {a.x, a.y}, c), v10 = Vertex({p1.x, p0.y}, {b.x, a.y}, c),
                       v11 = Vertex({p1.x, p1.y}, {b.x, b.y}, c), v01 = Vertex({p0.x, p1.y}, {a.x, b.y}, c);
        // Two triangles sharing the diagonal from v00 to v11. UiFrame::Quads relies on six
        // vertices per box.
        out_.vertices.insert(out_.vertices.end(), {v00, v10, v11, v00, v11, v01});
        return true;
    }

    UiVertex Vertex(Vector2 p, Vector2 uv, Color c) const {
        // Places a canvas point by the canvas's origin and axes; for a screen canvas the result is
        // in window pixels, for a world canvas in world space. CanvasPointOf is the inverse.
        const Vector3 w = out_.origin + out_.axisX * p.x + out_.axisY * p.y;
        return {w.x, w.y, w.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    }

    UiCanvasDraw& out_;
    GlyphSource& glyphs_;
    const UiPointerState& pointer_;
    float pixelsPerUnit_;
    Vector2 solid_;
};

// The smallest unit that line wrapping moves: part of a word in one style, a single blank, or a
// line end with no text. `run` indexes the runs passed to LayoutText.
struct Piece {
    std::u32string text;
    size_t run;
    bool space;
    bool newline;
};

}  // namespace

// Decodes into code points without ever failing. A bad byte yields U+FFFD and the scan moves on by
// one byte, so it finds the next valid start itself; the cut-off pair E2 82 at the end gives two
// replacement characters.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a stray continuation byte
        // or an impossible lead. For C3 A9 one byte follows, and 3 shifted by 6 plus 0x29 gives
        // U+00E9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The last continuation byte must lie inside the string, or the loop below would read past
        // its end.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((n >> 6) != 2) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Splits the runs into pieces, packs them into lines no wider than the box where possible, then
// places the lines centred both ways. Positions are in canvas units, while glyphs are requested in
// pixels so that they stay sharp at the canvas's scale.
std::vector<PlacedGlyph> LayoutText(const std::vector<TextRun>& runs, int fontSize, Color color, UiBox box,
                                    float pixelsPerUnit, GlyphSource& glyphs) {
    std::vector<PlacedGlyph> placed;
    // The negated comparison also rejects NaN. A scale of zero, as from a view with no width,
    // would otherwise be divided by below.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return placed;
    // A run's own size wins over the text's when it is above zero. Size 24 at 1.5 pixels per unit
    // asks for 36-pixel glyphs.
    auto pixelSize = [&](const TextRun& run) {
        const float size = static_cast<float>(run.fontSize > 0 ? run.fontSize : fontSize) * pixelsPerUnit;
        return static_cast<int>(std::clamp(std::lround(size), static_cast<long>(kMinPixelSize),
                                           static_cast<long>(kMaxPixelSize)));
    };
    // Words, blanks and line ends, each in its run's style.
    std::vector<Piece> pieces;
    for (size_t r = 0; r < runs.size(); ++r) {
        for (char32_t c : DecodeUtf8(runs[r].text)) {
            const bool space = c == U' ' || c == U'\t', newline = c == U'\n';
            // Each blank becomes its own piece, so blanks can be dropped one by one at a line end.
            // A change of run also starts a piece, so a word in two styles can wrap where the
            // style changes.
            if (newline || pieces.empty() || pieces.back().space != space || pieces.back().newline ||
                pieces.back().run != r || space)
                pieces.push_back({{}, r, space, newline});
            if (!newline) pieces.back().text.push_back(space ? U' ' : c);
        }
    }
    const float unitsPerPixelOf = 1.0f / pixelsPerUnit;
    auto width = [&](const Piece& p) {
        const TextRun& run = runs[p.run];
        float w = 0;
        for (char32_t c : p.text) w += glyphs.Get(c, pixelSize(run), run.bold, run.italic).advance;
        return w * unitsPerPixelOf;
    };
    struct Line {
        // Points into `pieces`, which must not grow once the wrapping starts.
        std::vector<const Piece*> pieces;
        float width = 0;
        float ascent = 0;
        float height = 0;
    };
    std::vector<Line> lines(1);
    for (const Piece& p : pieces) {
        if (p.newline) {
            lines.emplace_back();
            continue;
        }
        const float w = width(p);
        Line& line = lines.back();
        // This also drops blanks after an explicit line end; the very first line keeps its leading
        // blanks.
        if (p.space && line.pieces.empty() && lines.size() > 1)
            continue;  // no blank at a wrapped line's start
        // The small slack keeps rounding from wrapping text that fits exactly. A piece wider than
        // the box is not split: it gets a line to itself and sticks out.
        if (!p.space && !line.pieces.empty() && line.width + w > box.size.x + 1e-3f) {
            // Blanks at the end of the line do not count.
            while (!line.pieces.empty() && line.pieces.back()->space) {
                line.width -= width(*line.pieces.back());
                line.pieces.pop_back();
            }
            lines.emplace_back();
        }
        // Goes through `lines.back()` because the `line` reference is dead once `emplace_back` has
        // moved the vector.
        lines.back().pieces.push_back(&p);
        lines.back().width += w;
    }
    float total = 0;
    for (Line& line : lines) {
        // Starting from the text's own size gives an empty line its height, and a larger run can
        // raise it but a smaller one cannot lower it.
        int px = pixelSize({"", false, {}, fontSize});
        for (const Piece* p : line.pieces) px = std::max(px, pixelSize(runs[p->run]));
        line.ascent = glyphs.Ascent(px) * unitsPerPixelOf;
        line.height = glyphs.LineHeight(px) * unitsPerPixelOf;
        total += line.height;
    }
    float top = box.min.y + box.size.y * 0.5f + total * 0.5f;
    for (const Line& line : lines) {
        const float baseline = top - line.ascent;
        // A line wider than the box gets a start left of it and so overhangs both sides equally.
        float x = box.min.x + (box.size.x - line.width) * 0.5f;
        for (const Piece* p : line.pieces) {
            const TextRun& run = runs[p->run];
            const int px = pixelSize(run);
            Color c = run.hasColor ? run.color : color;
            for (char32_t cp : p->text) {
                const GlyphSource::Glyph g = glyphs.Get(cp, px, run.bold, run.italic);
                // Blanks move the pen but place no glyph.
                if (!p->space) placed.push_back({cp, {x, baseline}, unitsPerPixelOf, g, c});
                x += g.advance * unitsPerPixelOf;
            }
        }
        top -= line.height;
    }
    return placed;
}

size_t UiFrame::Quads() const {
    size_t n = 0;
    for (const UiCanvasDraw& c : canvases) n += c.vertices.size() / 6;
    return n;
}

// Builds the frame in drawing order: world canvases from far to near, then screen canvases by
// sorting order. The pointer state affects the tints alone, so hover and press show in the frame
// laid out after they change.
UiFrame LayoutUi(Runtime& runtime, const UiView& view, GlyphSource& glyphs, const UiPointerState& pointer) {
    struct Found {
        Canvas* canvas;
        float distance;
    };
    std::vector<Found> world, screen;
    for (Canvas* canvas : runtime.FindComponents<Canvas>()) {
        if (!canvas->Enabled()) continue;
        GameObject& object = canvas->GetGameObject();
        bool nested = false;
        // A canvas below another canvas is skipped here, since the outer one's walk already draws
        // its objects; keeping it would draw them twice.
        for (GameObject* p = object.GetTransform().Parent(); p && !nested; p = p->GetTransform().Parent())
            nested = p->GetComponent<Canvas>() != nullptr;
        if (nested) continue;
        // A canvas with a parent object stands in the world and needs a camera; a canvas at the
        // root is laid over the screen.
        if (object.GetTransform().Parent()) {
            if (view.hasCamera)
                world.push_back({canvas, Distance(object.GetTransform().Position(), view.cameraPosition)});
        } else {
            screen.push_back({canvas, 0});
        }
    }
    // Farthest first, so nearer canvases paint over those behind. The stable sorts keep the found
    // order between equals.
    std::stable_sort(world.begin(), world.end(),
                     [](const Found& a, const Found& b) { return a.distance > b.distance; });
    std::stable_sort(screen.begin(), screen.end(), [](const Found& a, const Found& b) {
        return a.canvas->_sortingOrder < b.canvas->_sortingOrder;
    });

    UiFrame frame;
    auto draw = [&](Canvas* canvas, bool inWorld) {
        GameObject& object = canvas->GetGameObject();
        auto* rect = object.GetComponent<UiRect>();
        const UiBox root = rect ? rect->Box() : UiBox{};
        UiCanvasDraw out;
        out.world = inWorld;
        out.canvas = &object;
        float pixelsPerUnit = 1;
        if (inWorld) {
            const Transform& t = object.GetTransform();
            // The rect's pivot point lands on the transform's position, because it is subtracted
            // before the transform is applied.
            const Vector2 pivot = rect ? Vector2{root.min.x + rect->_pivot.x * root.size.x,
                                                 root.min.y + rect->_pivot.y * root.size.y}
                                       : Vector2{};
            const Vector3 cameraRight = view.cameraRotation * Vector3::Right();
            // A canvas whose right side points against the camera's is mirrored about its pivot,
            // so its text reads the right way from behind. The flip goes into axisX, so picking
            // follows it.
            const float flip = Dot(t.Right(), cameraRight) < 0 ? -1.0f : 1.0f;
            auto at = [&](float x, float y) {
                return t.TransformPoint({flip * (x - pivot.x), y - pivot.y, 0});
            };
            // The world positions of canvas points (0, 0), (1, 0) and (0, 1) are enough to place
            // any other point of the flat canvas.
            out.origin = at(0, 0);
            out.axisX = at(1, 0) - out.origin;
            out.axisY = at(0, 1) - out.origin;
        } else {
            const float sx = root.size.x > 0 ? view.width / root.size.x : 1;
            const float sy = root.size.y > 0 ? view.height / root.size.y : 1;
            // The smaller scale fits the whole canvas without distortion. An 800 by 600 root in a
            // 1920 by 1080 view has scales 2.4 and 1.8; using 1.8 makes it 1440 wide, with 240
            // pixels free on either side.
            const float s = std::min(sx, sy);
            const Vector2 centre = root.min + root.size * 0.5f;
            out.origin = {view.x + view.width * 0.5f - centre.x * s,
                          view.y + view.height * 0.5f - centre.y * s, 0};
            out.axisX = {s, 0, 0};
            out.axisY = {0, s, 0};
            pixelsPerUnit = s;
        }
        CanvasWalk(out, glyphs, pointer, pixelsPerUnit).Visit(object, root, {}, std::nullopt);
        frame.canvases.push_back(std::move(out));
    };
    for (const Found& f : world) draw(f.canvas, true);
    for (const Found& f : screen) draw(f.canvas, false);
    return frame;
}

// Finds the canvas point under a pixel, or under a ray for a world canvas. `point` is written only
// on success, and `rayDistance` only for world canvases.
bool CanvasPointOf(const UiCanvasDraw& c, Vector2 pixel, Vector3 rayOrigin, Vector3 rayDirection,
                   Vector2& point, float* rayDistance) {
    if (!c.world) {
        if (c.axisX.x == 0 || c.axisY.y == 0) return false;
        point = {(pixel.x - c.origin.x) / c.axisX.x, (pixel.y - c.origin.y) / c.axisY.y};
        return true;
    }
    const Vector3 normal = Cross(c.axisX, c.axisY);
    const float facing = Dot(normal, rayDirection);
    // A ray parallel to the canvas never meets it. A canvas scaled to nothing has a zero normal
    // and also ends here, before the divisions below.
    if (std::fabs(facing) < 1e-12f) return false;
    const float t = Dot(normal, c.origin - rayOrigin) / facing;
    // Rejects canvases behind the ray's start, and NaN.
    if (!(t > 0)) return false;
    const Vector3 d = rayOrigin + rayDirection * t - c.origin;
    // Projects the hit onto each axis, which relies on the axes being perpendicular. The squared
    // length is needed because an axis is one canvas unit long: with an axis of 0.01, a hit 0.5
    // along it gives 0.005 / 0.0001 = 50.
    point = {Dot(d, c.axisX) / c.axisX.SqrLength(), Dot(d, c.axisY) / c.axisY.SqrLength()};
    if (rayDistance) *rayDistance = t;
    return true;
}

UiPick PickUi(const UiFrame& frame, Vector2 pixel, Vector3 rayOrigin, Vector3 rayDirection) {
    auto pickIn = [&](size_t index, Vector2 p) {
        const UiCanvasDraw& c = frame.canvases[index];
        UiPick pick;
        // The catches are in drawing order, so the reverse search meets the topmost one first.
        for (auto it = c.catches.rbegin(); it != c.catches.rend(); ++it)
            if (Contains(it->box, p)) {
                pick.caught = true;
                pick.canvas = static_cast<int>(index);
                pick.receiver = it->receiver;
                pick.canvasPoint = p;
                pick.box = it->box;
                return pick;
            }
        return pick;
    };
    // Screen canvases lie over the world, so any hit on one ends the search. They are tried from
    // the last drawn to the first.
    for (size_t i = frame.canvases.size(); i-- > 0;) {
        Vector2 p;
        if (frame.canvases[i].world || !CanvasPointOf(frame.canvases[i], pixel, rayOrigin, rayDirection, p))
            continue;
        if (UiPick pick = pickIn(i, p); pick.caught) return pick;
    }
    UiPick nearest;
    float nearestT = INFINITY;
    for (size_t i = 0; i < frame.canvases.size(); ++i) {
        Vector2 p;
        float t = 0;
        // Among world canvases the smallest ray distance wins, whatever their order. A canvas
        // replaces the nearest one only when a catch box was hit, so its empty areas let the
        // pointer through to canvases behind.
        if (!frame.canvases[i].world ||
            !CanvasPointOf(frame.canvases[i], pixel, rayOrigin, rayDirection, p, &t) || t >= nearestT)
            continue;
        if (UiPick pick = pickIn(i, p); pick.caught) {
            nearest = pick;
            nearestT = t;
        }
    }
    return nearest;
}

}  // namespace engine::frontend
