/*
 * Breaks styled runs into lines, then places each glyph in a rectangle whose y axis points up. The
 * first pass measures and wraps characters; the second aligns each line and emits quads. Line
 * height and baseline come from the regular font, so bold and regular text share a line evenly.
 */
#include "platform/ui/TextLayout.hpp"

#include <algorithm>

namespace isl {

namespace {
struct Char {
  uint32_t cp;
  const Glyph* glyph;
  float advance;  // canvas units
  int run;
};
}  // namespace

TextLayoutResult LayoutText(const FontSet& fonts, const std::vector<TextRun>& runs,
                            const TextSettings& st) {
  TextLayoutResult out;
  if (!fonts.regular || !fonts.regular->loaded()) return out;
  const FontAtlas& base = *fonts.regular;
  float scale = st.fontSize / base.bakeEm();

  // Break into lines of characters.
  std::vector<std::vector<Char>> lines(1);
  size_t lastSpace = SIZE_MAX;  // index in the current line
  float x = 0;
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const FontAtlas& f = fonts.For(runs[r].bold);
    float s = st.fontSize / f.bakeEm();
    std::string_view text = runs[r].text;
    for (size_t i = 0; i < text.size();) {
      uint32_t cp = NextCodePoint(text, i);
      if (cp == '\r') continue;
      if (cp == '\n') {
        lines.emplace_back();
        lastSpace = SIZE_MAX;
        x = 0;
        continue;
      }
      const Glyph* g = f.Find(cp);
      if (!g) continue;
      Char c{cp, g, g->advance * s, r};
      auto& line = lines.back();
      // With width 50 and advances of 10, "abc defg" overflows at "e": "d" moves down, the space
      // is dropped and "e" follows "d". Without a space the line breaks before the current
      // character.
      if (st.wrap && cp != ' ' && !line.empty() && x + c.advance > st.rect.width + 1e-3f) {
        std::vector<Char> carry;
        if (lastSpace != SIZE_MAX) {
          // Move the word after the last space to the next line.
          carry.assign(line.begin() + lastSpace + 1, line.end());
          line.erase(line.begin() + lastSpace, line.end());
        }
        // This can move the lines in memory, so the reference above is not used afterwards.
        lines.push_back(std::move(carry));
        lastSpace = SIZE_MAX;
        x = 0;
        for (auto& k : lines.back()) x += k.advance;
      }
      if (cp == ' ') lastSpace = lines.back().size();
      lines.back().push_back(c);
      x += c.advance;
    }
  }

  float lineHeight = (base.ascent() - base.descent() + base.lineGap()) * scale * st.lineSpacing;
  int shown = static_cast<int>(lines.size());
  // Whole lines only: height 50 with lines of 20 shows 2. The small tolerance keeps a line that
  // fits exactly from being lost to rounding.
  if (st.truncateVertical && lineHeight > 0)
    shown = std::clamp(static_cast<int>((st.rect.height + 1e-3f) / lineHeight), 0, shown);
  out.height = lineHeight * shown;

  // Relies on the enum running left, centre, right within upper, middle, lower: value 5 is column
  // 2, row 1, so right and middle.
  int col = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
  float top = row == 0   ? st.rect.y + st.rect.height
              : row == 1 ? st.rect.y + (st.rect.height + out.height) * 0.5f
                         : st.rect.y + out.height;
  for (int li = 0; li < shown; ++li) {
    auto& line = lines[li];
    float w = 0, trimmed = 0;
    for (auto& c : line) {
      w += c.advance;
      // Trailing spaces do not count, so they cannot shift centred or right-aligned text.
      if (c.cp != ' ') trimmed = w;
    }
    out.lineWidths.push_back(trimmed);
    out.width = std::max(out.width, trimmed);
    float pen = col == 0   ? st.rect.x
                : col == 1 ? st.rect.x + (st.rect.width - trimmed) * 0.5f
                           : st.rect.x + st.rect.width - trimmed;
    float baseline = top - li * lineHeight - base.ascent() * scale;
    for (auto& c : line) {
      const TextRun& run = runs[c.run];
      float s = st.fontSize / fonts.For(run.bold).bakeEm();
      const Glyph& g = *c.glyph;
      // Glyphs without area, such as a space, add no quad but still move the pen.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        LaidGlyph lg;
        lg.box = {pen + g.x0 * s, baseline + g.y0 * s, (g.x1 - g.x0) * s, (g.y1 - g.y0) * s};
        lg.uv0 = {g.u0, g.v0};
        lg.uv1 = {g.u1, g.v1};
        lg.color = run.color;
        lg.bold = run.bold;
        out.glyphs.push_back(lg);
      }
      pen += c.advance;
    }
  }
  return out;
}

}  // namespace isl
