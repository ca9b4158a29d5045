/*
 * Times the film and frames its picture. Play accepts just the configured file name, restarts the
 * clock, claims the input flag and lays out the bars; Update then adds unscaled time, fits the
 * bars again to the current screen size and calls Finish once length is reached. The clock has to
 * be unscaled because StartupGame sets the time scale to 0 while it waits on playing().
 */
#include "match/IntroMovie.hpp"

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl {

bool IntroMovie::Play(const std::string& movieFile, Color background, Scaling scaling) {
  if (movieFile != file) {
    Log::Warning("intro: no movie \"" + movieFile + "\" to play");
    return false;
  }
  playing_ = true;
  elapsed_ = 0;
  scaling_ = scaling;
  for (Image* bar : {barA.get(), barB.get()})
    if (bar) {
      bar->color = background;
      bar->node().SetActive(true);
    }
  // A full-screen film owns the screen: the UI and the controls take nothing.
  RawInput& raw = app().System<RawInput>();
  // Remembers whether this film raised the flag, so that Finish leaves it up when something else
  // already owned the input.
  tookInput_ = !raw.overlayOwnsInput;
  raw.overlayOwnsInput = true;
  LayOutBars();
  return true;
}

void IntroMovie::Update() {
  if (!playing_) return;
  elapsed_ += app().time().unscaledDeltaTime();
  LayOutBars();
  if (elapsed_ >= length) Finish();
}

void IntroMovie::Finish() {
  playing_ = false;
  if (tookInput_) app().System<RawInput>().overlayOwnsInput = false;
  tookInput_ = false;
}

void IntroMovie::LayOutBars() {
  Image* a = barA.get();
  Image* b = barB.get();
  if (!a || !b) return;
  const Overlay2D& screen = app().System<UiSystem>().overlay();
  float w = static_cast<float>(screen.screenWidth());
  float h = static_cast<float>(screen.screenHeight());
  if (w <= 0 || h <= 0 || scaling_ == Scaling::Fill) {
    a->node().SetActive(false);
    b->node().SetActive(false);
    return;
  }
  // Bars as fractions of the screen: top and bottom on a tall screen, left
  // and right on a wide one.
  bool tall = w / h < aspect;
  // On a 1024 by 768 screen a 16:9 picture is 576 high, so cover is 1 - 576/768 = 0.25 and each
  // bar takes 0.125: anchors 0.875 to 1 and 0 to 0.125.
  float cover = tall ? 1 - (w / aspect) / h : 1 - (h * aspect) / w;
  float half = cover > 0.001f ? cover * 0.5f : 0;
  auto place = [&](Image* bar, bool first) {
    RectTransform* rt = bar->node().GetComponent<RectTransform>();
    if (!rt) return;
    rt->sizeDelta = {};
    rt->anchoredPosition = {};
    if (tall) {
      rt->anchorMin = {0, first ? 1 - half : 0};
      rt->anchorMax = {1, first ? 1 : half};
    } else {
      rt->anchorMin = {first ? 0 : 1 - half, 0};
      rt->anchorMax = {first ? half : 1, 1};
    }
    bar->node().SetActive(half > 0);
  };
  place(a, true);
  place(b, false);
}

}  // namespace isl
