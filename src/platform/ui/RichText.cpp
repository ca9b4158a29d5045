/*
 * Turns label markup into runs of one colour and weight, and holds the UTF-8 helpers that step
 * through text. Tokenize cuts the string into text and well-formed tags, ParseRichText pairs the
 * tags and marks the unpaired ones literal, and a last pass keeps a colour stack and a bold depth
 * while it joins the pieces. Tokens only view the caller's string; the finished runs own their
 * text.
 */
#include "platform/ui/RichText.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace isl {

namespace {

struct NamedColor {
  const char* name;
  uint32_t rgba;
};

// The names labels use, with the values players know from web colours.
constexpr NamedColor kNamed[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},   {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},     {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},
    {"olive", 0x808000ff},   {"orange", 0xffa500ff},    {"purple", 0x800080ff},
    {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Kind { Text, OpenBold, CloseBold, OpenColor, CloseColor };

struct Token {
  Kind kind;
  std::string_view raw;
  Color color;
  bool literal = false;
};

bool IsOpen(Kind k) {
  return k == Kind::OpenBold || k == Kind::OpenColor;
}
Kind OpenerOf(Kind close) {
  return close == Kind::CloseBold ? Kind::OpenBold : Kind::OpenColor;
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0, textStart = 0;
  auto flushText = [&](size_t end) {
    if (end > textStart) out.push_back({Kind::Text, s.substr(textStart, end - textStart), {}});
  };
  // One pass: each '<' looks ahead to the next '<' or '>', and the scan goes
  // on from there, so no character is looked at more than twice.
  while (i < s.size()) {
    i = s.find('<', i);
    if (i == std::string_view::npos) break;
    size_t close = s.find_first_of("<>", i + 1);
    if (close == std::string_view::npos) break;  // no '>' anywhere after: no more tags
    if (s[close] == '<') {
      // The scan restarts at the second '<', so "<<b>" yields a plain "<" and then a bold tag.
      i = close;
      continue;
    }
    std::string_view body = s.substr(i + 1, close - i - 1);
    Token t{Kind::Text, s.substr(i, close - i + 1), {}};
    bool tag = true;
    if (body == "b")
      t.kind = Kind::OpenBold;
    else if (body == "/b")
      t.kind = Kind::CloseBold;
    else if (body == "/color")
      t.kind = Kind::CloseColor;
    else if (body.size() > 6 && body.substr(0, 6) == "color=") {
      std::string_view v = body.substr(6);
      // The length check keeps a lone quote from counting as both the opening and the closing one.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      // An unknown colour emits no opener, so the next </color> closes an enclosing colour if
      // there is one, or else is shown as text.
      tag = ParseColorValue(v, t.color);
      t.kind = Kind::OpenColor;
    } else {
      tag = false;
    }
    if (tag) {
      flushText(i);
      out.push_back(t);
      textStart = close + 1;
    }
    // textStart moves only past real tags, so a rejected one stays part of the pending text and is
    // flushed with it.
    i = close + 1;
  }
  flushText(s.size());
  return out;
}

}  // namespace

bool ParseColorValue(std::string_view v, Color& out) {
  if (!v.empty() && v[0] == '#') {
    if (v.size() != 7 && v.size() != 9) return false;
    // Alpha starts at 255 for the six-digit form: "#ff8000" becomes 255, 128, 0, 255. The caller's
    // colour is written only once all digits have parsed.
    uint8_t c[4] = {0, 0, 0, 255};
    for (size_t k = 0; k + 1 < v.size(); k += 2) {
      int hi = HexDigit(v[k + 1]), lo = HexDigit(v[k + 2]);
      if (hi < 0 || lo < 0) return false;
      c[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color::FromBytes(c[0], c[1], c[2], c[3]);
    return true;
  }
  std::string lower(v);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  for (auto& n : kNamed) {
    if (lower == n.name) {
      out = Color::FromBytes(n.rgba >> 24, (n.rgba >> 16) & 255, (n.rgba >> 8) & 255, n.rgba & 255);
      return true;
    }
  }
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool baseBold) {
  std::vector<Token> tokens = Tokenize(text);
  // Pair each closing tag with the innermost open tag; a mismatch stays text.
  std::vector<size_t> open;
  // In "<b>x<color=red>y</b>z</color>" the </b> meets the open colour and turns literal, </color>
  // pairs, and <b> is left open and turns literal below. The result is "<b>x" in the base colour
  // and "y</b>z" in red.
  for (size_t k = 0; k < tokens.size(); ++k) {
    Token& t = tokens[k];
    if (t.kind == Kind::Text) continue;
    if (IsOpen(t.kind)) {
      open.push_back(k);
    } else if (!open.empty() && tokens[open.back()].kind == OpenerOf(t.kind)) {
      open.pop_back();
    } else {
      t.literal = true;
    }
  }
  for (size_t k : open) tokens[k].literal = true;

  std::vector<TextRun> runs;
  // The base colour at the bottom is never popped, since each closing tag that is not literal has
  // an opener before it. Bold is a depth, so a nested </b> does not end the outer bold.
  std::vector<Color> colors{base};
  int boldDepth = baseBold ? 1 : 0;
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    TextRun style{{}, colors.back(), boldDepth > 0};
    // Tags that change nothing leave no seam: "a<b></b>b" gives the single run "ab".
    if (!runs.empty() && runs.back().color == style.color && runs.back().bold == style.bold)
      runs.back().text.append(piece);
    else
      runs.push_back({std::string(piece), style.color, style.bold});
  };
  for (const Token& t : tokens) {
    if (t.kind == Kind::Text || t.literal) {
      append(t.raw);
      continue;
    }
    switch (t.kind) {
      case Kind::OpenBold:
        ++boldDepth;
        break;
      case Kind::CloseBold:
        --boldDepth;
        break;
      case Kind::OpenColor:
        colors.push_back(t.color);
        break;
      case Kind::CloseColor:
        colors.pop_back();
        break;
      default:
        break;
    }
  }
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  // Colour and weight are dropped here, but unpaired tags remain, as they do on screen.
  for (auto& r : ParseRichText(text, Color::White())) out += r.text;
  return out;
}

// Needs i < s.size(), and moves i by at least one byte, so loops over a string always end.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte: bytes C3 A9 give 3, then 3 * 64 + 41 = 233, which is
  // U+00E9.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so a valid character right after a cut-off sequence is
      // still decoded.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

void PopCodePoint(std::string& s) {
  if (s.empty()) return;
  // Walks back over continuation bytes to the lead byte, so a character of several bytes goes as a
  // whole.
  size_t k = s.size() - 1;
  while (k > 0 && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
  s.erase(k);
}

size_t CodePointCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    NextCodePoint(s, i);
    ++n;
  }
  return n;
}

}  // namespace isl
