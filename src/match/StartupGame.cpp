#include "match/StartupGame.hpp"

#include "match/IntroMovie.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

namespace isl {

void StartupGame::Start() {
  StartRoutine(Sequence());
}

TimedRoutine StartupGame::Sequence() {
  Ref<IntroMovie> movie = app().FindObjectOfType<IntroMovie>();
  if (movie && movie->Play("Startup.mp4", Color{0, 0, 0, 1}, IntroMovie::Scaling::AspectFit)) {
    // The game waits for the movie, as a full-screen player would hold it.
    // However the wait ends (the scene may be left meanwhile), time runs again.
    struct Paused {
      Time& time;
      float scale;
      explicit Paused(Time& t) : time(t), scale(t.timeScale()) { time.set_timeScale(0); }
      ~Paused() { time.set_timeScale(scale); }
    };
    {
      Paused paused(app().time());
      while (movie && movie->playing()) co_await NextFrame();
    }
  } else if (!movie) {
    Log::Warning("StartupGame: the scene has no intro movie; going straight to the lobby");
  }
  if (obj) obj->SetActive(true);
  app().scenes().LoadScene(1);
}

}  // namespace isl
