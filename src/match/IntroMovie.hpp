// The intro film. It stands in for the full-screen movie "Startup.mp4" with a
// fly-by that the game draws: while it plays, the film's nodes run on unscaled
// time (the game itself is paused), the picture keeps its aspect ratio with
// bars of the background colour, and touches and keys go to nothing, so the
// film cannot be cancelled. It ends by itself after its length.
#pragma once

#include <string>

#include "platform/core/Color.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class RectTransform;
class Image;

class IntroMovie : public Behaviour {
 public:
  ISL_CLONEABLE(IntroMovie)
  void RemapRefs(const CloneMap& m) override { m.Remap(barA, barB); }

  enum class Scaling { AspectFit, Fill };

  /// The movie file this film stands in for.
  std::string file = "Startup.mp4";
  /// Seconds of unscaled time.
  float length = 8;
  /// Width over height of the film's picture.
  float aspect = 16.0f / 9.0f;
  /// The bars above and below (or beside) the picture: two images on a canvas.
  Ref<Image> barA, barB;

  /// Starts the film; false (logged) when `movieFile` is not this film.
  bool Play(const std::string& movieFile, Color background, Scaling scaling);
  bool playing() const { return playing_; }
  /// Unscaled seconds since Play.
  float elapsed() const { return elapsed_; }

  void Update() override;

 private:
  void Finish();
  void LayOutBars();
  bool playing_ = false;
  bool tookInput_ = false;
  float elapsed_ = 0;
  Scaling scaling_ = Scaling::AspectFit;
};

}  // namespace isl
