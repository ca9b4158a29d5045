/*
 * Runs the simulated ads on screen and draws them as flat quads, with text where a font is loaded
 * and plain shapes where not. Present() stores one full-screen show, starts its clock and claims
 * the input. Each EndOfFrame() then follows the pointers, grants a due reward and ends the show
 * through Finish(), which releases the input before telling the owner. AfterGUI() reads the same
 * state and only draws: banners first, then the full-screen ad over them. Banners are held weakly,
 * so one whose owner has let go simply stops appearing.
 */
#include "platform/services/AdsScreen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/Application.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl {

namespace {

struct Palette {
  Color top, bottom, accent;
};

constexpr Palette kPalettes[] = {
    {Color::FromBytes(255, 140, 66), Color::FromBytes(214, 58, 89), Color::FromBytes(46, 196, 182)},
    {Color::FromBytes(72, 149, 239), Color::FromBytes(58, 12, 163),
     Color::FromBytes(255, 209, 102)},
    {Color::FromBytes(6, 214, 160), Color::FromBytes(17, 138, 178), Color::FromBytes(239, 71, 111)},
    {Color::FromBytes(255, 209, 102), Color::FromBytes(239, 71, 111), Color::FromBytes(7, 59, 76)},
};

const Palette& PaletteFor(uint32_t creative) {
  // The modulo lets any creative number pick a palette: 6 gives index 2 of the four. ProductFor()
  // wraps at five instead, so the pairing of colours and name repeats only after 20 creatives.
  return kPalettes[creative % (sizeof(kPalettes) / sizeof(kPalettes[0]))];
}

void Rect(Overlay2D& o, float x, float y, float w, float h, Color c) {
  o.AddRect({x, y, w, h}, c);
}

/// A rectangle centred on `c`, turned by `degrees` counter-clockwise.
void TurnedRect(Overlay2D& o, Vec2 c, float w, float h, float degrees, Color col) {
  float a = degrees * 3.14159265f / 180.0f;
  // ux and uy are the half-width and half-height vectors after the turn; the corners are the
  // centre plus or minus both. At 90 degrees a width of 10 gives ux = (0, 5), so the width runs
  // straight up.
  Vec2 ux{std::cos(a) * w * 0.5f, std::sin(a) * w * 0.5f};
  Vec2 uy{-std::sin(a) * h * 0.5f, std::cos(a) * h * 0.5f};
  OverlayQuad q;
  q.corners[0] = c - ux - uy;
  q.corners[1] = c + ux - uy;
  q.corners[2] = c + ux + uy;
  q.corners[3] = c - ux + uy;
  q.color = col;
  o.Add(q);
}

// Seven-segment glyphs: bits a (top), b, c (right, top to bottom), d (bottom),
// e, f (left, bottom to top), g (middle). Enough for counters and "Ad"
// without a font.
constexpr uint8_t kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr uint8_t kGlyphA = 0x77, kGlyphD = 0x5E;

/// Draws one glyph with its bottom-left corner at (x, y); returns its width.
float Glyph(Overlay2D& o, uint8_t bits, float x, float y, float h, Color c) {
  // Strokes are at least 2 pixels thick, so small glyphs stay readable. The horizontal ones are
  // inset by t at both ends, which keeps them from covering the vertical ones at the corners.
  float w = h * 0.55f, t = std::max(2.0f, h * 0.14f), half = h * 0.5f;
  if (bits & 0x01) Rect(o, x + t, y + h - t, w - 2 * t, t, c);
  if (bits & 0x02) Rect(o, x + w - t, y + half, t, half, c);
  if (bits & 0x04) Rect(o, x + w - t, y, t, half, c);
  if (bits & 0x08) Rect(o, x + t, y, w - 2 * t, t, c);
  if (bits & 0x10) Rect(o, x, y, t, half, c);
  if (bits & 0x20) Rect(o, x, y + half, t, half, c);
  if (bits & 0x40) Rect(o, x + t, y + half - t * 0.5f, w - 2 * t, t, c);
  return w;
}

/// A whole number centred on (cx, y).
void Number(Overlay2D& o, int value, float cx, float y, float h, Color c) {
  // Negative values are drawn as 0; a minus sign would otherwise index outside kDigits.
  std::string s = std::to_string(std::max(0, value));
  float w = h * 0.55f, gap = h * 0.2f;
  // The width has one gap fewer than digits. For "12" at h = 44 that is 2 * 24.2 + 8.8 = 57.2, so
  // drawing starts 28.6 left of cx. The digit width must stay equal to the one Glyph() returns, or
  // the number drifts off centre.
  float total = s.size() * w + (s.size() - 1) * gap;
  float x = cx - total * 0.5f;
  for (char ch : s) x += Glyph(o, kDigits[ch - '0'], x, y, h, c) + gap;
}

/// The yellow "Ad" badge every ad carries, bottom-left corner at (x, y).
void AdBadge(Overlay2D& o, float x, float y, float h) {
  float pad = h * 0.22f, gh = h - 2 * pad;
  // Three pads (left, between, right) plus two glyph widths. The 0.55 is Glyph()'s own width
  // ratio, so a change there must be made here too.
  float w = pad * 3 + gh * 0.55f * 2;
  Rect(o, x, y, w, h, Color::FromBytes(255, 204, 0));
  Color ink = Color::FromBytes(40, 40, 40);
  float gx = x + pad;
  gx += Glyph(o, kGlyphA, gx, y + pad, gh, ink) + pad;
  Glyph(o, kGlyphD, gx, y + pad, gh, ink);
}

void CloseCross(Overlay2D& o, ScreenRect r) {
  Rect(o, r.x, r.y, r.width, r.height, Color(0, 0, 0, 0.55f));
  Vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // Both bars are sized from the width alone, so the rectangle is expected to be square, as
  // CloseButtonRect() returns it.
  float len = r.width * 0.62f, th = r.width * 0.12f;
  TurnedRect(o, c, len, th, 45, Color::White());
  TurnedRect(o, c, len, th, -45, Color::White());
}

void CheckMark(Overlay2D& o, Vec2 c, float s, Color col) {
  float th = s * 0.18f;
  // The short arm falls to the right and the long arm rises to the right; their lower ends overlap
  // a little left of and below `c`, forming the corner of the tick.
  TurnedRect(o, c + Vec2{-s * 0.22f, -s * 0.05f}, s * 0.45f, th, -45, col);
  TurnedRect(o, c + Vec2{s * 0.12f, s * 0.05f}, s * 0.8f, th, 55, col);
}

/// Text in a screen rectangle; false when no font could be loaded.
bool Label(Overlay2D& o, const FontSet& fonts, const std::string& text, ScreenRect r, float size,
           Color c, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false) {
  // Callers use this result to draw bars, digits or a tick in place of the words, so it must come
  // before anything is added to the overlay.
  if (!fonts.regular) return false;
  TextSettings st;
  st.fontSize = size;
  st.rect = {r.x, r.y, r.width, r.height};
  st.alignment = align;
  st.wrap = false;
  TextLayoutResult lay = LayoutText(fonts, {TextRun{text, c, bold}}, st);
  // Each glyph takes the texture of its own face, since regular and bold glyphs have separate
  // ones.
  for (const LaidGlyph& g : lay.glyphs)
    o.AddRect({g.box.x, g.box.y, g.box.width, g.box.height}, g.color, fonts.For(g.bold).texture(),
              g.uv0, g.uv1);
  return true;
}

/// A made-up product card: picture, logo, title lines and a call to action.
constexpr const char* kProducts[] = {"Sky Racer", "Pocket Farm", "Gem Drop", "Tiny Tanks",
                                     "Reef Diver"};

const char* ProductFor(uint32_t creative) {
  return kProducts[creative % (sizeof(kProducts) / sizeof(kProducts[0]))];
}

void Creative(Overlay2D& o, const FontSet& fonts, const Palette& p, uint32_t creative, float x,
              float y, float w, float h) {
  Rect(o, x, y, w, h, Color::FromBytes(245, 245, 248));
  float picH = h * 0.55f, picY = y + h - picH;
  constexpr int kBands = 24;
  for (int i = 0; i < kBands; ++i) {
    // Runs from 0 in the lowest band to exactly 1 in the highest, hence the division by kBands -
    // 1. Each band is one pixel taller than its share so that rounding leaves no gaps between
    // them.
    float t = i / float(kBands - 1);
    Rect(o, x, picY + picH * i / kBands, w, picH / kBands + 1, LerpColor(p.bottom, p.top, t));
  }
  TurnedRect(o, {x + w * 0.7f, picY + picH * 0.55f}, picH * 0.36f, picH * 0.36f, 45,
             Color(1, 1, 1, 0.85f));
  float logo = h * 0.16f;
  // Centred on the picture's lower edge, so the logo lies half over the picture and half over the
  // text area.
  Rect(o, x + w * 0.07f, picY - logo * 0.5f, logo, logo, p.accent);
  Rect(o, x + w * 0.07f + logo * 0.25f, picY - logo * 0.25f, logo * 0.5f, logo * 0.5f,
       Color::White());
  Color line = Color::FromBytes(90, 90, 100), grey = Color::FromBytes(160, 160, 170);
  float tx = x + w * 0.07f;
  if (!Label(o, fonts, ProductFor(creative),
             {tx + logo * 1.3f, picY - h * 0.1f, w * 0.6f, h * 0.09f}, h * 0.06f, line,
             TextAnchor::MiddleLeft, true))
    Rect(o, tx + logo * 1.3f, picY - h * 0.07f, w * 0.5f, h * 0.035f, line);
  if (!Label(o, fonts, "Free to play. Play it tonight.",
             {tx, picY - h * 0.2f, w * 0.86f, h * 0.06f}, h * 0.035f, grey,
             TextAnchor::MiddleLeft)) {
    Rect(o, tx, picY - h * 0.16f, w * 0.75f, h * 0.025f, grey);
    Rect(o, tx, picY - h * 0.21f, w * 0.6f, h * 0.025f, grey);
  }
  float bh = h * 0.11f;
  Rect(o, tx, y + h * 0.06f, w * 0.86f, bh, p.accent);
  if (!Label(o, fonts, "INSTALL", {tx, y + h * 0.06f, w * 0.86f, bh}, bh * 0.45f, Color::White(),
             TextAnchor::MiddleCenter, true))
    Rect(o, x + w * 0.35f, y + h * 0.06f + bh * 0.4f, w * 0.3f, bh * 0.2f, Color::White());
}

}  // namespace

AdsScreen::AdsScreen(Application& app) : app_(app) {}

void AdsScreen::AddBanner(const std::shared_ptr<const ShownBanner>& banner) {
  // Dead entries are dropped only when a banner is added; until then the failed lock() makes the
  // other loops skip them. Add each banner once: duplicates are not filtered out and would be
  // counted and drawn twice.
  banners_.erase(
      std::remove_if(banners_.begin(), banners_.end(), [](auto& w) { return w.expired(); }),
      banners_.end());
  banners_.push_back(banner);
}

int AdsScreen::visibleBannerCount() const {
  int n = 0;
  for (auto& w : banners_)
    if (auto b = w.lock(); b && b->visible()) ++n;
  return n;
}

bool AdsScreen::Present(FullScreenShow show) {
  // A refused show is discarded with its callbacks uncalled, so the caller has to act on the false
  // result.
  if (showing_) return false;
  show_ = std::move(show);
  showing_ = true;
  app_.System<RawInput>().overlayOwnsInput = true;
  earned_ = false;
  shownAt_ = app_.time().unscaledTime();
  return true;
}

float AdsScreen::shownFor() const {
  // Subtracted as doubles and narrowed afterwards, which keeps the short interval precise however
  // long the game has been running.
  return showing_ ? static_cast<float>(app_.time().unscaledTime() - shownAt_) : 0.0f;
}

bool AdsScreen::closeButtonVisible() const {
  // Close() relies on this too, so an interstitial cannot be closed through it before closeAfter,
  // while a rewarded ad can be left at any moment.
  return showing_ && (show_.rewarded || shownFor() >= show_.closeAfter);
}

bool AdsScreen::Close() {
  if (!closeButtonVisible()) return false;
  Finish();
  return true;
}

void AdsScreen::Finish() {
  // The show is moved out and all state reset before onClosed runs, so the callback may call
  // Present() for another ad. Nothing may touch the members after the callback, or it would damage
  // that new show.
  FullScreenShow done = std::move(show_);
  show_ = {};
  showing_ = false;
  app_.System<RawInput>().overlayOwnsInput = false;
  earned_ = false;
  // Only the presses on the close button are forgotten. pointerWasDown_ is kept, so a finger still
  // held is not taken for a new press on the next ad.
  pressStartedOnClose_.clear();
  if (done.onClosed) done.onClosed();
}

float AdsScreen::unit() const {
  auto* o = app_.FindSystem<Overlay2D>();
  // Scale against a 720-pixel-high screen: 1.5 at a height of 1080, and 1 without an overlay.
  return (o ? o->screenHeight() : 720) / 720.0f;
}

ScreenRect AdsScreen::CloseButtonRect() const {
  auto* o = app_.FindSystem<Overlay2D>();
  float w = o ? o->screenWidth() : 1280, h = o ? o->screenHeight() : 720;
  float u = unit(), s = 56 * u, m = 20 * u;
  // On a 1280 x 720 screen this is a 56-pixel square at (1204, 644). Drawing and click tests share
  // it, so what is seen is what reacts.
  return {w - s - m, h - s - m, s, s};
}

void AdsScreen::EndOfFrame() {
  // Called before the early return because pointers must be followed with no ad up as well.
  bool clicked = TrackClicks();
  if (!showing_) return;
  float t = shownFor();
  // Checked before any closing, so a click in the very frame the countdown ends still earns the
  // reward. The flag is set ahead of the callback, which limits it to one call per show.
  if (show_.rewarded && !earned_ && t >= show_.length) {
    earned_ = true;
    if (show_.onEarned) show_.onEarned();
  }
  const AppConfig& cfg = app_.config();
  // Calls Finish() directly, since Close() would refuse if length were shorter than closeAfter.
  if ((cfg.headless || cfg.autoplay) && t >= show_.length) return Finish();
  // Close() ignores the click while the countdown still stands in for the button. With closeAfter
  // = 3, a release at 2.4 s does nothing, but a press at 2.4 s released at 3.1 s closes the ad.
  if (clicked) Close();
}

bool AdsScreen::TrackClicks() {
  // The close button acts on release, as buttons do, and only for a press
  // that began on it while the ad was up. Held states are followed even with
  // no ad up, so a finger already down when an ad appears does not close it.
  // No key closes an ad: Escape already pauses the game.
  auto* raw = app_.FindSystem<RawInput>();
  if (!raw) return false;
  ScreenRect close = CloseButtonRect();
  bool clicked = false;
  std::unordered_map<int, bool> seen;
  for (const RawPointer& p : raw->pointers) {
    seen[p.id] = true;
    // A pointer id seen for the first time starts as not down, so a new finger that arrives
    // already down counts as a fresh press.
    bool was = pointerWasDown_[p.id];
    if (p.down && !was) pressStartedOnClose_[p.id] = showing_ && close.Contains(p.position);
    // Must read the press flag before the next line clears it. Dragging off the button and
    // releasing elsewhere fails the second position test and is no click.
    if (!p.down && was && pressStartedOnClose_[p.id] && close.Contains(p.position)) clicked = true;
    if (!p.down) pressStartedOnClose_[p.id] = false;
    pointerWasDown_[p.id] = p.down;
  }
  for (auto& [id, down] : pointerWasDown_)
    if (!seen.count(id)) {
      down = false;  // a lifted finger leaves the list: no click
      pressStartedOnClose_[id] = false;
    }
  return clicked && showing_;
}

void AdsScreen::AfterGUI() {
  Overlay2D& o = app_.System<Overlay2D>();
  FontSet fonts = app_.System<UiSystem>().fonts();
  for (auto& w : banners_)
    if (auto b = w.lock(); b && b->visible()) DrawBanner(o, fonts, *b);
  if (showing_) DrawFullScreen(o, fonts);
}

void AdsScreen::DrawBanner(Overlay2D& o, const FontSet& fonts, const ShownBanner& b) const {
  float W = o.screenWidth(), H = o.screenHeight();
  float d = H / 480.0f;  // density: the banner's size is in density-independent pixels
  // At a height of 1080, d is 2.25 and a 320 x 50 banner becomes 720 x 112.5 pixels. On a screen
  // narrower than that only the width is cut; the height stays.
  float bw = std::min(W, b.size.width * d), bh = b.size.height * d;
  float pad = 4 * d;
  float stripH = bh + 2 * pad;
  // The origin is bottom left, so the bottom strip starts at 0.
  float y = b.position == AdPosition::Bottom ? 0 : H - stripH;
  Rect(o, 0, y, W, stripH, Color::FromBytes(28, 28, 34));
  const Palette& p = PaletteFor(b.creative);
  float x = (W - bw) * 0.5f, cy = y + pad;
  Rect(o, x, cy, bw, bh, p.top);
  Rect(o, x, cy, bw, bh * 0.5f, p.bottom);
  // The logo sits right of the badge in the top-left corner.
  Rect(o, x + bh * 0.5f, cy + bh * 0.12f, bh * 0.6f, bh * 0.6f, p.accent);
  if (!Label(o, fonts, ProductFor(b.creative), {x + bh * 1.4f, cy, bw * 0.45f, bh}, bh * 0.36f,
             Color::White(), TextAnchor::MiddleLeft, true)) {
    Rect(o, x + bh * 1.4f, cy + bh * 0.6f, bw * 0.4f, bh * 0.14f, Color::White());
    Rect(o, x + bh * 1.4f, cy + bh * 0.3f, bw * 0.28f, bh * 0.1f, Color(1, 1, 1, 0.7f));
  }
  ScreenRect button{x + bw - bh * 2.2f, cy + bh * 0.2f, bh * 1.9f, bh * 0.6f};
  Rect(o, button.x, button.y, button.width, button.height, p.accent);
  // The result is ignored: without a font the button stays a plain accent block.
  Label(o, fonts, "INSTALL", button, bh * 0.26f, Color::White(), TextAnchor::MiddleCenter, true);
  AdBadge(o, x, cy + bh - bh * 0.32f, bh * 0.32f);
}

void AdsScreen::DrawFullScreen(Overlay2D& o, const FontSet& fonts) const {
  float W = o.screenWidth(), H = o.screenHeight(), u = unit();
  float t = shownFor();
  const Palette& p = PaletteFor(show_.creative);
  Rect(o, 0, 0, W, H, Color::FromBytes(14, 14, 20));
  float cw = std::min(W * 0.9f, 620 * u), ch = H * 0.78f;
  // Lowered by 16 units to clear the top row. At 1280 x 720 the card ends near y = 625, and the
  // close button starts at 644.
  Creative(o, fonts, p, show_.creative, (W - cw) * 0.5f, (H - ch) * 0.5f - 16 * u, cw, ch);
  AdBadge(o, 20 * u, H - 56 * u, 36 * u);

  ScreenRect close = CloseButtonRect();
  Color ink = Color::White();
  if (show_.rewarded) {
    // Progress along the top edge, seconds left beside the badge.
    float bar = 8 * u;
    // A zero length counts as complete, which avoids dividing by zero. At 6 s of 15 the bar is 0.4
    // full.
    float done = show_.length > 0 ? std::min(1.0f, t / show_.length) : 1.0f;
    Rect(o, 0, H - bar, W, bar, Color(1, 1, 1, 0.18f));
    Rect(o, 0, H - bar, W * done, bar, p.accent);
    ScreenRect top{W * 0.2f, H - 76 * u, W * 0.6f, 56 * u};
    if (earned_) {
      Color green = Color::FromBytes(80, 220, 120);
      if (!Label(o, fonts, "Reward granted", top, 30 * u, green, TextAnchor::MiddleCenter, true))
        CheckMark(o, {W * 0.5f, H - 48 * u}, 48 * u, green);
    } else {
      // Rounded up, so 8.7 s left reads as 9 and the last second shows 1 instead of 0.
      int left = static_cast<int>(std::ceil(show_.length - t));
      if (!Label(o, fonts, "Reward in " + std::to_string(left) + " s", top, 30 * u, ink,
                 TextAnchor::MiddleCenter, true))
        Number(o, left, W * 0.5f, H - 72 * u, 44 * u, ink);
    }
    CloseCross(o, close);
  } else if (closeButtonVisible()) {
    CloseCross(o, close);
  } else {
    // This branch needs the elapsed time to be below closeAfter, so the count ends at 1 and the
    // cross then takes its place: 1.2 s into 3 shows 2.
    int left = static_cast<int>(std::ceil(show_.closeAfter - t));
    Rect(o, close.x, close.y, close.width, close.height, Color(0, 0, 0, 0.55f));
    if (!Label(o, fonts, std::to_string(left), close, close.height * 0.5f, ink,
               TextAnchor::MiddleCenter, true))
      Number(o, left, close.x + close.width * 0.5f, close.y + close.height * 0.2f,
             close.height * 0.6f, ink);
  }
}

}  // namespace isl
