// A text label: font size in canvas units, colour, alignment, bold, rich
// text markup (<b>, <color=...>), wrapping and line spacing. Drawn from the
// UI's DejaVu Sans atlases.
#pragma once

#include <string>

#include "platform/ui/Graphic.hpp"
#include "platform/ui/TextLayout.hpp"

namespace isl {

class Text : public Graphic {
 public:
  ISL_CLONEABLE(Text)
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 14;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  /// Wraps at the rectangle's width; false lets lines run past it.
  bool wrap = true;
  /// Drops lines that do not fit the rectangle's height.
  bool truncateVertical = false;
  float lineSpacing = 1;
  /// A drop shadow behind the glyphs (alpha 0: none), offset in canvas units.
  Color shadowColor = Color::Clear();
  Vec2 shadowOffset{1.5f, -1.5f};

  /// The runs this label shows; the markup is parsed again only after the
  /// text, colour, bold or rich-text flag changed.
  const std::vector<TextRun>& Runs() const;
  /// Layout in the label's own space with the given fonts.
  TextLayoutResult Layout(const FontSet& fonts) const;

  void Draw(UiDrawContext& ctx) override;

 private:
  struct RunCache {
    bool valid = false;
    std::string text;
    Color color;
    bool bold = false;
    bool rich = false;
    std::vector<TextRun> runs;
  };
  mutable RunCache runCache_;
};

}  // namespace isl
