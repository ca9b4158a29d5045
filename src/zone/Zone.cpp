/*
 * Builds the list of circles and plays it as two routines that start each other:
 * WaitForNewSafeZone counts down and starts ChangeRadius, which moves the circle, advances
 * curStep_ and starts the next wait. The build or a supplied schedule must come before the run,
 * which refuses a list shorter than StepsToEnd. Both routines share timer_, curStep_ and
 * isShrinking_, and phase_ keeps the handle of the routine still running. The chain ends when
 * curStep_ reaches StepsToEnd - 1 or a step cannot be found.
 */
#include "zone/Zone.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {

// A reference whose marker is gone yields null and is dropped, so the result may be shorter than
// the input or empty. The raw pointers are for immediate use only.
std::vector<ZoneCircle*> LiveMarkers(const std::vector<Ref<ZoneCircle>>& candidates) {
  std::vector<ZoneCircle*> out;
  for (const auto& c : candidates)
    if (ZoneCircle* z = c.get()) out.push_back(z);
  return out;
}

}  // namespace

void Zone::Start() {
  const std::pair<std::optional<TimerEvent>*, const char*> events[] = {
      {&Events.AreaIsShrinking, "AreaIsShrinking"},
      {&Events.WaitingForShrinking, "WaitingForShrinking"},
      {&Events.AreaStartShrinking, "AreaStartShrinking"},
      {&Events.StartWaitingForShrinking, "StartWaitingForShrinking"},
      {&Events.EndOfLastStep, "EndOfLastStep"}};
  for (auto [e, name] : events) {
    // An event the scene has set keeps its listeners; only an empty one is created here.
    if (!e->has_value()) e->emplace();
    (*e)->set_label(std::string("[Zone] A listener of ") + name);
  }
  timer_ = Timer(0, 0);
  if (ResetupZoneCirclesOnStart && !BuildSchedule()) return;  // the error is logged
  if (StartupTheZoneOnStart) StartWaitingForNewSafeZone();
}

std::string Zone::BuildLimitError() const {
  // BuildSchedule pushes a first and a last circle whatever StepsToEnd says, so a smaller number
  // could not be honoured.
  if (StepsToEnd < 2)
    return "StepsToEnd is " + std::to_string(StepsToEnd) + ", at least 2 are needed";
  if (LiveMarkers(FirstZoneCircle).empty()) return "FirstZoneCircle holds no marker";
  if (LiveMarkers(LastZoneCircle).empty()) return "LastZoneCircle holds no marker";
  return {};
}

std::string Zone::RunLimitError() const {
  if (StepsToEnd < 2)
    return "StepsToEnd is " + std::to_string(StepsToEnd) + ", at least 2 are needed";
  if (static_cast<int>(ZoneCircles.size()) < StepsToEnd)
    return "the schedule holds " + std::to_string(ZoneCircles.size()) + " steps, StepsToEnd is " +
           std::to_string(StepsToEnd);
  return {};
}

void Zone::SetupCircles() {
  BuildSchedule();
}

// The limits are checked before anything is cleared, so a refused build leaves the old schedule
// and both safe zones as they were.
bool Zone::BuildSchedule() {
  if (std::string why = BuildLimitError(); !why.empty()) {
    Log::Error("[Zone] '" + node().Path() + "': cannot build the zone schedule: " + why +
               ". The zone does not start.");
    return false;
  }
  const int n = StepsToEnd;
  ZoneCircles.clear();

  std::vector<ZoneCircle*> firsts = LiveMarkers(FirstZoneCircle);
  std::vector<ZoneCircle*> lasts = LiveMarkers(LastZoneCircle);
  Random& rng = app().random();
  ZoneCircle* first = firsts[rng.Range(0, static_cast<int>(firsts.size()))];
  ZoneCircle* last = lasts[rng.Range(0, static_cast<int>(lasts.size()))];
  const Vec3 f = first->node().position();
  const Vec3 l = last->node().position();

  ZoneCircles.push_back({{f, first->Radius}, 0, 0});
  // Intermediate circles take the zone node's height, while the first and last keep the height of
  // their own markers.
  const float height = node().position().y;
  for (int i = 1; i < n - 1; ++i) {
    // With StepsToEnd = 6 the curve is sampled at 1/6, 2/6, 3/6 and 4/6; the last circle is
    // appended exactly, not sampled. The clamp stops a curve that overshoots from placing a circle
    // beyond either end.
    const float t = Clamp01(ZoneCirclesSizeCurve.Evaluate(1.0f / n * i));
    ZoneCircleInfo step;
    step.PositionAndRadius.Position = {f.x + (l.x - f.x) * t, height, f.z + (l.z - f.z) * t};
    step.PositionAndRadius.Radius = first->Radius + t * (last->Radius - first->Radius);
    ZoneCircles.push_back(step);
  }
  ZoneCircles.push_back({{l, last->Radius}, 0, 0});

  const int count = static_cast<int>(ZoneCircles.size());
  for (int k = 0; k < count; ++k) {
    const int next = k < count - 1 ? k + 1 : count - 1;
    // A drop in radius from 100 to 60 takes 40 * 1.5 = 60 seconds. The last circle is its own
    // successor, so its time comes out as 0.
    ZoneCircles[k].ShrinkingTime =
        (ZoneCircles[k].PositionAndRadius.Radius - ZoneCircles[next].PositionAndRadius.Radius) *
        kSecondsPerUnit;
    ZoneCircles[k].StartDelay = kStartDelay;
  }
  CurrentSafeZone = ZoneCircles[0].PositionAndRadius;
  NextSafeZone = ZoneCircles[1].PositionAndRadius;
  return true;
}

void Zone::StartWaitingForNewSafeZone() {
  if (std::string why = RunLimitError(); !why.empty()) {
    Log::Error("[Zone] '" + node().Path() + "': cannot run the zone schedule: " + why +
               ". The zone does not start.");
    return;
  }
  // Two chains at once would both advance curStep_ and overwrite the same timer.
  if (phase_.running()) {
    Log::Warning("[Zone] '" + node().Path() + "': the zone schedule is already running.");
    return;
  }
  // With StepsToEnd = 6 the fifth and last shrink leaves curStep_ at 5, which marks the end.
  if (curStep_ >= StepsToEnd - 1) {
    Log::Warning("[Zone] '" + node().Path() + "': the zone schedule has already finished.");
    return;
  }
  RoutineHandle h = StartRoutine(WaitForNewSafeZone(ZoneCircles[0].StartDelay));
  // The routine can run through to a later phase inside StartRoutine, and that phase stores its
  // own handle. A handle that has already ended must not overwrite the newer one.
  if (h.running()) phase_ = h;
}

// The pointer leads into ZoneCircles and goes stale when the vector reallocates, so fetch it again
// after a co_await.
const ZoneCircleInfo* Zone::StepAt(int index) const {
  // The schedule counts only up to StepsToEnd even when the scene supplies more.
  const int count = std::min(static_cast<int>(ZoneCircles.size()), StepsToEnd);
  return index >= 0 && index < count ? &ZoneCircles[index] : nullptr;
}

float Zone::Clock() const {
  return static_cast<float>(app().time().time());
}

void Zone::Raise(std::optional<TimerEvent>& event) {
  if (event) event->Invoke(timer_);
}

TimedRoutine Zone::WaitForNewSafeZone(float timeToMove) {
  if (ZoneCircles.empty()) co_return;
  // The first wait takes its circle from the schedule; later waits keep the one the last shrink
  // left.
  if (curStep_ == 0 || curStep_ == -1) CurrentSafeZone = ZoneCircles[0].PositionAndRadius;
  isShrinking_ = false;
  const int target = std::clamp(curStep_ + 1, 0, std::max(StepsToEnd - 1, 0));
  const ZoneCircleInfo* next = StepAt(target);
  if (!next || !StepAt(curStep_)) {
    Log::Error("[Zone] '" + node().Path() + "': the zone schedule has no step " +
               std::to_string(target) + "; the zone stops.");
    co_return;
  }
  // Both times are set before the event is raised, so its listeners see the full countdown, 20
  // seconds for a built step.
  timer_.CurrentTime = Clock();
  timer_.EndTime = Clock() + timeToMove;
  NextSafeZone = next->PositionAndRadius;
  Raise(Events.StartWaitingForShrinking);
  // The test sees the previous pass's clock, so the last event of the phase
  // shows a countdown of 0 or just below.
  while (timer_.CurrentTime < timer_.EndTime) {
    timer_.CurrentTime = Clock();
    Raise(Events.WaitingForShrinking);
    // The pass that reaches the end still gives up a frame. With an end at 20, a pass at 20.01
    // raises the event with -0.01 left, and the shrink starts one frame later.
    co_await NextFrame();
  }
  // Read the step again: the scene may have edited the schedule meanwhile.
  next = StepAt(target);
  const ZoneCircleInfo* current = StepAt(curStep_);
  if (!next || !current) {
    Log::Error("[Zone] '" + node().Path() + "': the zone schedule lost its step " +
               std::to_string(target) + "; the zone stops.");
    co_return;
  }
  const ZoneCircleBase goal = next->PositionAndRadius;
  // Set before the shrink starts: a zero-time shrink runs straight into the
  // next wait, which must read as not shrinking.
  isShrinking_ = true;
  RoutineHandle h = StartRoutine(ChangeRadius(goal.Position, goal.Radius, current->ShrinkingTime));
  if (h.running()) phase_ = h;
}

// The arguments are taken by value because the routine outlives the call; references could dangle
// after the first co_await.
TimedRoutine Zone::ChangeRadius(Vec3 position, float radius, float timeToChange) {
  // The starting circle is held fixed, because s measures progress from the start; blending from
  // the moving circle would compound the steps.
  const Vec3 p0 = CurrentSafeZone.Position;
  const float r0 = CurrentSafeZone.Radius;
  timer_.CurrentTime = Clock();
  timer_.EndTime = Clock() + timeToChange;
  Raise(Events.AreaStartShrinking);
  // A zero or negative time skips this loop: the circle stays where it is.
  while (timer_.CurrentTime < timer_.EndTime) {
    timer_.CurrentTime = Clock();
    // With 30 seconds left of 60, s = 1 - 30 / 60 = 0.5. The loop is entered only with a positive
    // timeToChange, so the divisor is not zero.
    const float s = Clamp01(1 - (timer_.EndTime - timer_.CurrentTime) / timeToChange);
    // At s = 1 take the target itself: the phase lands exactly, free of rounding.
    CurrentSafeZone.Position = s < 1 ? p0 + (position - p0) * s : position;
    CurrentSafeZone.Radius = s < 1 ? r0 + (radius - r0) * s : radius;
    Raise(Events.AreaIsShrinking);
    co_await NextFrame();
  }
  // A skipped loop still counts as a completed step. The increment comes before the end test and
  // the lookup, which both need the new index.
  ++curStep_;
  if (curStep_ >= StepsToEnd - 1) {
    Raise(Events.EndOfLastStep);
    co_return;  // the schedule is over; IsShrinking stays true
  }
  const ZoneCircleInfo* step = StepAt(curStep_);
  if (!step) {
    Log::Error("[Zone] '" + node().Path() + "': the zone schedule has no step " +
               std::to_string(curStep_) + "; the zone stops.");
    co_return;
  }
  RoutineHandle h = StartRoutine(WaitForNewSafeZone(step->StartDelay));
  if (h.running()) phase_ = h;
}

void Zone::WriteTrace(nlohmann::json& line) const {
  nlohmann::json& out = line["zone"];
  out["cx"] = CurrentSafeZone.Position.x;
  out["cz"] = CurrentSafeZone.Position.z;
  out["r"] = CurrentSafeZone.Radius;
  out["ncx"] = NextSafeZone.Position.x;
  out["ncz"] = NextSafeZone.Position.z;
  out["nr"] = NextSafeZone.Radius;
  out["step"] = curStep_;
  out["shrinking"] = isShrinking_;
  // The last pass of a phase can overrun its end by part of a frame; the trace then shows 0
  // instead of a small negative number.
  const float left = timer_.EndTime - timer_.CurrentTime;
  out["left"] = left > 0 ? left : 0.0f;
}

}  // namespace isl
