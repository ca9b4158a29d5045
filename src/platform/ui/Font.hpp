// A font atlas baked with stb_truetype: the glyphs of Latin text (ASCII,
// Latin-1, Latin Extended-A) and a few symbols, in one RGBA texture (white,
// coverage in alpha). Metrics are in atlas pixels at the bake size; the text
// layout scales them to the label's font size.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/Texture.hpp"

namespace isl {

struct Glyph {
  // Quad corners relative to the pen position, y up from the baseline, bake pixels.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Texture coordinates of the bottom-left and top-right corners.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
};

class FontAtlas {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  /// Bakes the font at `bakeEm` pixels per em; false (and an error line) if it cannot.
  bool Load(const std::string& path, float bakeEm = 48);
  bool loaded() const { return texture_ != nullptr; }

  /// The glyph for a code point, or the replacement '?' when the font lacks it.
  const Glyph* Find(uint32_t codePoint) const;
  float bakeEm() const { return bakeEm_; }
  float ascent() const { return ascent_; }    // above the baseline, bake pixels
  float descent() const { return descent_; }  // below the baseline (negative)
  float lineGap() const { return lineGap_; }
  const TexturePtr& texture() const { return texture_; }

 private:
  std::unordered_map<uint32_t, Glyph> glyphs_;
  TexturePtr texture_;
  float bakeEm_ = 48, ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace isl
