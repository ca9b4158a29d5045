// The islandfall program: plays from the startup scene, in a window or
// headless at a fixed frame time; can save a rendered frame as PNG.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bots/BotSettings.hpp"
#include "content/AdsPrefab.hpp"
#include "content/Scenes.hpp"
#include "platform/app/Application.hpp"
#include "platform/app/TraceWriter.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/DesktopKeyMap.hpp"
#include "platform/input/InputRecorder.hpp"
#include "platform/input/InputTimeline.hpp"
#include "platform/window/WindowDriver.hpp"
#include "platform/services/ProfileServices.hpp"
#include "player/ControlNames.hpp"

namespace {

const char* kUsage =
    "usage: islandfall [--headless] [--autoplay] [--scene NAME|INDEX] [--frames N] [--seed S] "
    "[--data-dir DIR] [--log-file FILE] [--screenshot FILE.png] [--input FILE] [--trace FILE] "
    "[--record FILE] [--bots N]";

// The parsed command line. An empty string in a file or scene field means the option was not
// given, and main tests for exactly that.
struct Options {
  isl::AppConfig app;
  std::string scene;
  // Empty when --frames is absent, which is different from 0; main then picks a default that
  // depends on the mode.
  std::optional<long> frames;
  std::string logFile;
  std::string screenshot;
  int bots = isl::BotSettings::kDefaultCount;
  std::string input;
  std::string trace;
  std::string record;
};

// Accepts only a string that is one whole decimal number fitting a long. strtol stops at the first
// foreign character, so "12x" leaves end on the x and fails. A leading sign or blank passes, and
// out may be written even when the result is false.
bool ParseNumber(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise be taken for this one.
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

// Reads the options from left to right, a repeated one overwriting the earlier value. The first
// bad option ends the parse with its message in error.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  o.app.headless = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as an
    // option. It is taken as it stands: after --scene, even "--headless" becomes the scene name.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.app.headless = true;
    } else if (a == "--autoplay") {
      o.app.autoplay = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 0) {
        error = "--frames needs a whole number of frames";
        return false;
      }
      o.frames = n;
    } else if (a == "--seed") {
      long n;
      if (!value(v)) return false;
      if (!ParseNumber(v, n)) {
        error = "--seed needs a whole number";
        return false;
      }
      // A negative seed is allowed and wraps modulo 2^64, so -1 becomes the largest 64-bit value.
      // The seeded flag records that a seed was given, since 0 is a valid one.
      o.app.seed = static_cast<uint64_t>(n);
      o.app.seeded = true;
    } else if (a == "--data-dir") {
      if (!value(o.app.dataDir)) return false;
    } else if (a == "--log-file") {
      if (!value(o.logFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
      if (o.screenshot.empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
    } else if (a == "--bots") {
      long n;
      if (!value(v)) return false;
      // The range is checked while the number is still a long, so the cast to int below cannot
      // lose anything.
      if (!ParseNumber(v, n) || n < 0 || n > isl::BotSettings::kMaxCount) {
        error =
            "--bots needs a whole number from 0 to " + std::to_string(isl::BotSettings::kMaxCount);
        return false;
      }
      o.bots = static_cast<int>(n);
    } else if (a == "--input" || a == "--trace" || a == "--record") {
      // The three options differ only in the field they fill. An empty name is refused because
      // main would read it as the option being absent.
      std::string& out = a == "--input" ? o.input : a == "--trace" ? o.trace : o.record;
      if (!value(out)) return false;
      if (out.empty()) {
        error = a + " needs a file name";
        return false;
      }
    } else if (a == "--help" || a == "-h") {
      std::printf("%s\n", kUsage);
      // Leaves from inside the parse, before a log file is opened or the application is built.
      std::exit(0);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

// Collects the control names that a timeline may use: the game's axes and buttons, plus the
// pointer's two axes and its button.
isl::InputControlNames GameControls() {
  isl::InputControlNames names;
  for (const char* n : isl::controls::kAxes) names.axes.emplace_back(n);
  for (const char* n : isl::controls::kButtons) names.buttons.emplace_back(n);
  names.axes.emplace_back(isl::input::kPointerX);
  names.axes.emplace_back(isl::input::kPointerY);
  names.buttons.emplace_back(isl::input::kPointer);
  return names;
}

// Reads and checks the whole timeline before anything runs: a bad line stops
// the program before its first frame.
bool LoadInputTimeline(const std::string& path, std::vector<isl::InputEvent>& events) {
  // Binary mode hands the text to the parser without line end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "islandfall: cannot read the input file %s\n", path.c_str());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  isl::InputParseError err;
  if (!isl::ParseInputTimeline(text.str(), GameControls(), events, err)) {
    std::fprintf(stderr, "islandfall: %s:%d: bad input line: %s\n  %s\n", path.c_str(), err.line,
                 err.reason.c_str(), err.text.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 when the arguments, a file they name or the scene cannot be used, 1 when the graphics
// run fails, and 0 otherwise. The log file and the timeline are dealt with before the application
// exists.
int main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!Parse(argc, argv, opt, error)) {
    std::fprintf(stderr, "islandfall: %s\n%s\n", error.c_str(), kUsage);
    return 2;
  }
  if (!opt.logFile.empty() && !isl::Log::SetFile(opt.logFile)) {
    std::fprintf(stderr, "islandfall: cannot write the log file %s\n", opt.logFile.c_str());
    return 2;
  }
  std::vector<isl::InputEvent> timeline;
  if (!opt.input.empty() && !LoadInputTimeline(opt.input, timeline)) return 2;
  // With no display the game runs headless, as --headless asks.
  bool window = !opt.app.headless && isl::CanOpenWindow();
  if (!window) opt.app.headless = true;
  // The application is built from these settings, so headless has to be decided before this line.
  isl::Application app(opt.app);
  isl::InstallProfileServices(app);
  isl::SetBotCount(app, opt.bots);
  // Scenes must be registered before the lookup below, which searches them by index or name.
  isl::content::RegisterScenes(app);
  app.System<isl::DesktopKeyMap>();
  isl::content::RegisterAdsServices(app);

  int index = 0;
  if (!opt.scene.empty()) {
    long n;
    // A value that parses as a number is taken as an index, so a scene named with digits alone
    // cannot be chosen by name. Without --scene the index stays 0.
    if (ParseNumber(opt.scene, n))
      index = static_cast<int>(n);
    else
      index = app.scenes().IndexOf(opt.scene);
    if (!app.scenes().HasScene(index)) {
      std::fprintf(stderr, "islandfall: no scene %s\n%s\n", opt.scene.c_str(), kUsage);
      return 2;
    }
  }
  // Stays null without --trace, and both ways of running test it before finishing the trace.
  isl::TraceWriter* trace = nullptr;
  if (!opt.trace.empty()) {
    trace = &app.System<isl::TraceWriter>();
    if (!trace->Open(opt.trace, error)) {
      std::fprintf(stderr, "islandfall: %s\n", error.c_str());
      return 2;
    }
  }
  // Declared after app, as replay is, so both are destroyed before the application they refer to.
  isl::InputRecorder recorder(app);
  if (!opt.record.empty() && !recorder.Open(opt.record, error)) {
    std::fprintf(stderr, "islandfall: %s\n", error.c_str());
    return 2;
  }
  // Trace and record files are opened by now, so one that cannot be opened ends the program before
  // a scene loads.
  app.scenes().LoadSceneNow(index);
  std::unique_ptr<isl::InputReplay> replay;
  if (!opt.input.empty()) replay = std::make_unique<isl::InputReplay>(app, std::move(timeline));
  // A screenshot needs the graphics driver even without a window; it then renders offscreen.
  if (!opt.screenshot.empty() || window) {
    isl::DriverOptions d;
    d.screenshot = opt.screenshot;
    d.offscreen = !window;
    // A recorded or replayed run steps at the fixed frame time, so that its
    // record replays it frame for frame.
    d.fixedStep = !opt.record.empty() || !opt.input.empty();
    // A screenshot with no frame count shows the scene after its first second.
    d.frames = opt.frames ? *opt.frames : (opt.screenshot.empty() ? -1 : 60);
    isl::Status st = isl::RunWithGraphics(app, d);
    // Finished before the status is looked at, so a failed run also closes off its trace.
    if (trace) trace->Finish();
    if (!st.ok) {
      std::fprintf(stderr, "islandfall: %s\n", st.message.c_str());
      return 1;
    }
    return 0;
  }
  // Headless with no frame count: play until the game quits, at most an hour of game time.
  long frames = opt.frames ? *opt.frames : 60L * 60 * 60;
  // The default of 60 * 60 * 60 is 216000 frames, one hour at 60 frames a second.
  app.RunHeadless(static_cast<int>(frames));
  if (trace) trace->Finish();
  return 0;
}
