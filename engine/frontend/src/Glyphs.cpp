/*
 * Rasterizes glyphs on demand with SDL_ttf and packs their coverage into one single-channel
 * texture. Get draws into a copy in main memory, in rows called shelves, and returns metrics and
 * texture coordinates; Upload sends that copy to GL if it changed, so it belongs after the frame's
 * Get calls and before drawing. When the atlas overflows, a flag is set and BeginFrame clears
 * everything for the new frame.
 */
#include "Glyphs.h"

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"

namespace engine::frontend {

namespace {

// The Debian font package the game asks for (fonts-dejavu-core).
const char* const kRegularFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kBoldFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr int kSolid = 4;  // the full-coverage corner, in texels
// The gap keeps linear filtering from picking up the neighbouring glyph's edge.
constexpr int kPadding = 1;

// Gives the first path that is a regular file, or an empty string. The error code form reports
// failure without throwing.
std::string FirstThere(const char* const* paths, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(paths[i], ec)) return paths[i];
    }
    return {};
}

}  // namespace

// Needs a current GL context. With no font file found the atlas still works: Font returns null and
// the metrics fall back to estimates.
GlyphAtlas::GlyphAtlas() : pixels_(static_cast<size_t>(kSize) * kSize, 0) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("fonts: ") + TTF_GetError());
    regular_ = FirstThere(kRegularFonts, std::size(kRegularFonts));
    bold_ = FirstThere(kBoldFonts, std::size(kBoldFonts));
    if (bold_.empty()) bold_ = regular_;
    if (regular_.empty())
        Log::Error(std::string("fonts: no font at ") + kRegularFonts[0] +
                   " (the fonts-dejavu-core package): labels are not drawn");
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only reserves the storage; the first Upload fills it, since Reset marks the atlas dirty.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Reset();
}

GlyphAtlas::~GlyphAtlas() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (texture_) glDeleteTextures(1, &texture_);
}

void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (int y = 0; y < kSolid; ++y)
        for (int x = 0; x < kSolid; ++x)
            pixels_[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = 255;
    // The cached glyphs must go together with the pixels, as their texture coordinates would now
    // point at blank or reused space.
    glyphs_.clear();
    // The first shelf starts right of the solid corner, at 4 + 1 = 5, and is already as tall as
    // the corner, so the next shelf clears it.
    shelfX_ = kSolid + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kSolid;
    full_ = false;
    dirty_ = true;
}

// Clearing waits for a new frame because coordinates handed out during the last one still refer to
// the old pixels.
void GlyphAtlas::BeginFrame() {
    if (full_) Reset();
}

void GlyphAtlas::Upload() {
    // Bound even when nothing has changed, so the atlas is the bound texture after every call.
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!dirty_) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    dirty_ = false;
}

// The middle of the 4x4 solid corner, 2 texels in, where linear filtering reads only full-coverage
// texels. Sampling here draws a plain filled shape with the text shader.
Vector2 GlyphAtlas::SolidTexel() {
    const float c = (kSolid * 0.5f) / kSize;
    return {c, c};
}

TTF_Font* GlyphAtlas::Font(int pixelSize, bool bold, bool italic) {
    if (regular_.empty()) return nullptr;
    const auto key = std::make_tuple(pixelSize, bold, italic);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    if (font && italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    if (!font) Log::Error(std::string("fonts: ") + TTF_GetError());
    // A failed open is stored as null, so it is logged once for each size and style; the
    // destructor passes such entries to TTF_CloseFont as well.
    fonts_[key] = font;
    return font;
}

float GlyphAtlas::Ascent(int pixelSize) {
    TTF_Font* f = Font(pixelSize, false, false);
    // Without a font, a size of 20 gives an ascent of 16, and LineHeight below gives 24.
    return f ? static_cast<float>(TTF_FontAscent(f)) : pixelSize * 0.8f;
}

float GlyphAtlas::LineHeight(int pixelSize) {
    TTF_Font* f = Font(pixelSize, false, false);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : pixelSize * 1.2f;
}

GlyphSource::Glyph GlyphAtlas::Get(char32_t codepoint, int pixelSize, bool bold, bool italic) {
    const auto key = std::make_tuple(codepoint, pixelSize, bold, italic);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    g.advance = pixelSize * 0.5f;
    TTF_Font* font = Font(pixelSize, bold, italic);
    // The bare half-size advance is cached, so text still takes up room when there is no font.
    if (!font) return glyphs_[key] = g;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(codepoint), &minX, &maxX, &minY, &maxY, &advance) == 0)
        g.advance = static_cast<float>(advance);
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(codepoint), SDL_Color{255, 255, 255, 255});
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, so the coverage is
    // byte 3 of each pixel.
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!surface) return glyphs_[key] = g;
    // Only the covered part goes into the atlas.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    // Rows are stepped by pitch, which may be larger than the width times 4.
    const auto* px = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (px[y * surface->pitch + x * 4 + 3] > 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Fails for a glyph with no covered pixel, such as a space, since x1 is still -1; it keeps its
    // advance and takes no atlas room.
    if (x1 >= x0 && y1 >= y0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        // When the row is used up, a new shelf opens below the tallest glyph of the current one.
        if (shelfX_ + w + kPadding > kSize) {
            shelfX_ = 0;
            shelfY_ += shelfHeight_ + kPadding;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h > kSize || w > kSize) {
            // Full: this frame goes without the glyph; the next frame starts the atlas again.
            full_ = true;
        } else {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels_[static_cast<size_t>(shelfY_ + y) * kSize + static_cast<size_t>(shelfX_ + x)] =
                        px[(y0 + y) * surface->pitch + (x0 + x) * 4 + 3];
            g.left = static_cast<float>(x0);
            // Height of the first covered row above the baseline: with an ascent of 19 and y0 = 4,
            // top is 15.
            g.top = static_cast<float>(TTF_FontAscent(font) - y0);
            g.width = static_cast<float>(w);
            g.height = static_cast<float>(h);
            g.u0 = static_cast<float>(shelfX_) / kSize;
            g.v0 = static_cast<float>(shelfY_) / kSize;
            g.u1 = static_cast<float>(shelfX_ + w) / kSize;
            g.v1 = static_cast<float>(shelfY_ + h) / kSize;
            shelfX_ += w + kPadding;
            shelfHeight_ = std::max(shelfHeight_, h);
            dirty_ = true;
        }
    }
    SDL_FreeSurface(surface);
    if (full_) return g;  // not kept: tried again once the atlas starts over
    return glyphs_[key] = g;
}

}  // namespace engine::frontend
