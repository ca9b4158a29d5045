/*
 * Draws a label by parsing its text into cached runs, laying them out in the rectangle and adding
 * one textured quad per glyph. Tint is applied only while drawing, so a tint change needs no new
 * parse.
 */
#include "platform/ui/Text.hpp"

#include "platform/ui/UiDrawContext.hpp"

namespace isl {

// The reference points into the cache, and a later call after a change rewrites its contents.
const std::vector<TextRun>& Text::Runs() const {
  RunCache& c = runCache_;
  if (c.valid && c.rich == supportRichText && c.bold == bold && c.color == color && c.text == text)
    return c.runs;
  if (supportRichText)
    c.runs = ParseRichText(text, color, bold);
  else if (text.empty())
    c.runs.clear();
  else
    c.runs = {TextRun{text, color, bold}};
  c.valid = true;
  c.text = text;
  c.color = color;
  c.bold = bold;
  c.rich = supportRichText;
  return c.runs;
}

TextLayoutResult Text::Layout(const FontSet& fonts) const {
  TextSettings st;
  st.fontSize = fontSize;
  if (RectTransform* rt = rectTransform()) st.rect = rt->rect();
  st.alignment = alignment;
  st.wrap = wrap;
  st.truncateVertical = truncateVertical;
  st.lineSpacing = lineSpacing;
  return LayoutText(fonts, Runs(), st);
}

void Text::Draw(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || text.empty() || !ctx.fonts().regular) return;
  TextLayoutResult lay = Layout(ctx.fonts());
  if (shadowColor.a > 0) {
    for (auto& g : lay.glyphs) {
      LocalRect b = g.box;
      b.x += shadowOffset.x;
      b.y += shadowOffset.y;
      Color c = shadowColor;
      // The shadow fades with its glyph: alpha 0.5 with glyph alpha 0.5 and tint alpha 0.5 draws
      // at 0.125.
      c.a *= g.color.a * tint.a;
      ctx.AddQuad(*rt, b, g.uv0, g.uv1, c, ctx.fonts().For(g.bold).texture());
    }
  }
  for (auto& g : lay.glyphs)
    ctx.AddQuad(*rt, g.box, g.uv0, g.uv1, g.color * tint, ctx.fonts().For(g.bold).texture());
}

}  // namespace isl
