// Lays out styled runs of text in a rectangle: word wrap (or overflow),
// explicit line breaks, alignment in nine positions, line spacing. Pure
// function of the fonts and settings, so it is tested without drawing.
#pragma once

#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/RichText.hpp"

namespace isl {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct FontSet {
  const FontAtlas* regular = nullptr;
  const FontAtlas* bold = nullptr;
  const FontAtlas& For(bool b) const { return b && bold && bold->loaded() ? *bold : *regular; }
};

struct TextSettings {
  float fontSize = 14;  // canvas units per em
  LocalRect rect;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;               // break lines at the rectangle's width
  bool truncateVertical = false;  // drop lines that do not fit the height
  float lineSpacing = 1;
};

struct LaidGlyph {
  LocalRect box;  // canvas units, in the label's own space
  Vec2 uv0, uv1;
  Color color;
  bool bold = false;
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs;
  std::vector<float> lineWidths;
  float width = 0;   // widest line
  float height = 0;  // all lines
};

TextLayoutResult LayoutText(const FontSet& fonts, const std::vector<TextRun>& runs,
                            const TextSettings& settings);

}  // namespace isl
