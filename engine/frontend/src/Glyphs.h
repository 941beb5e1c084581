// Glyph pictures from the font, packed into one atlas texture that every label of a frame shares, so
// that a canvas is one draw.
#pragma once

#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/UiLayout.h"

namespace engine::frontend {

class GlyphAtlas : public GlyphSource {
  public:
    static constexpr int kSize = 2048;

    GlyphAtlas();
    ~GlyphAtlas() override;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    Glyph Get(char32_t codepoint, int pixelSize, bool bold, bool italic) override;
    float Ascent(int pixelSize) override;
    float LineHeight(int pixelSize) override;
    Vector2 SolidTexel() override;

    // Starts a frame: an atlas that filled up last frame starts over. Uploads what changed; binds it.
    void BeginFrame();
    void Upload();
    GLuint Texture() const { return texture_; }
    bool HasFont() const { return !regular_.empty(); }

  private:
    TTF_Font* Font(int pixelSize, bool bold, bool italic);
    void Reset();

    std::string regular_, bold_;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<char32_t, int, bool, bool>, Glyph> glyphs_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false;
    bool dirty_ = true;
    GLuint texture_ = 0;
};

}  // namespace engine::frontend
