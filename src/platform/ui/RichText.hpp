// Markup of UI labels: <b>...</b> and <color=name or #rrggbb[aa]>...</color>,
// nested freely. A tag that is not closed, a closing tag without its opening
// one, a crossed pair or an unknown colour is shown as plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.hpp"

namespace isl {

struct TextRun {
  std::string text;  // UTF-8
  Color color;
  bool bold = false;
  bool operator==(const TextRun&) const = default;
};

/// Splits `text` into runs of one style, starting from `base` and `baseBold`.
std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool baseBold = false);
/// A colour name ("red", "green", ...) or "#rrggbb" / "#rrggbbaa"; false if neither.
bool ParseColorValue(std::string_view value, Color& out);
/// The text without its markup (what a reader sees).
std::string StripRichText(std::string_view text);

/// Decodes one UTF-8 code point at `i` and advances `i`; U+FFFD for bad bytes.
uint32_t NextCodePoint(std::string_view s, size_t& i);
/// Drops the last UTF-8 code point of `s`.
void PopCodePoint(std::string& s);
/// Number of code points.
size_t CodePointCount(std::string_view s);

}  // namespace isl
