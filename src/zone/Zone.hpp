// The safe zone of a match. On its first frame it builds a schedule of
// circles from a random first candidate to a random last one, then runs it as
// alternating wait and shrink phases: each step waits StartDelay seconds at
// its circle, then centre and radius move linearly to the next circle over
// ShrinkingTime seconds. The zone damage and displays read CurrentSafeZone,
// NextSafeZone and CurStep, or listen to the five events.
//
// Limits the scene must meet: at least one live marker in each candidate
// array, StepsToEnd >= 2 and, for a supplied schedule, at least StepsToEnd
// steps. A scene that breaks them gets one error line and a zone that never
// starts; the schedule is never read past its end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/app/TraceSource.hpp"
#include "platform/core/AnimationCurve.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/Singleton.hpp"
#include "zone/Timer.hpp"
#include "zone/ZoneCircle.hpp"
#include "zone/ZoneCircleBase.hpp"
#include "zone/ZoneCircleInfo.hpp"
#include "zone/ZoneEvents.hpp"

namespace isl {

class Zone : public Singleton<Zone>, public TraceSource {
 public:
  ISL_CLONEABLE(Zone)
  void RemapRefs(const CloneMap& m) override { m.Remap(LastZoneCircle, FirstZoneCircle, Events); }

  /// Seconds each built step waits at its circle.
  static constexpr float kStartDelay = 20.0f;
  /// Seconds a built shrink takes per world unit of radius lost.
  static constexpr float kSecondsPerUnit = 1.5f;

  /// Circles in the schedule; the last one has index StepsToEnd - 1.
  int StepsToEnd = 6;
  /// Build the schedule on the first frame (otherwise the scene supplies
  /// ZoneCircles, CurrentSafeZone and NextSafeZone).
  bool ResetupZoneCirclesOnStart = true;
  /// Start the first wait on the first frame.
  bool StartupTheZoneOnStart = true;
  std::vector<Ref<ZoneCircle>> LastZoneCircle;
  std::vector<Ref<ZoneCircle>> FirstZoneCircle;
  /// The circle in force now. Always this same record: readers may keep a
  /// reference to it.
  ZoneCircleBase CurrentSafeZone;
  /// The circle being shrunk towards (same record for the zone's life).
  ZoneCircleBase NextSafeZone;
  /// The schedule, index 0 = the first circle.
  std::vector<ZoneCircleInfo> ZoneCircles;
  /// How far from the first to the last circle (0 to 1) the intermediate
  /// circle sampled at step / StepsToEnd lies.
  AnimationCurve ZoneCirclesSizeCurve;
  ZoneEvents Events;

  /// Starts the wait phase of step 0. Call once per match; a second call while
  /// the schedule runs or after it has finished is refused with a warning.
  void StartWaitingForNewSafeZone();
  /// Builds the schedule and sets CurrentSafeZone and NextSafeZone.
  void SetupCircles();
  /// The shrink phase: moves the current circle to (position, radius).
  TimedRoutine ChangeRadius(Vec3 position, float radius, float timeToChange);
  /// The wait phase before the shrink towards step CurStep + 1.
  TimedRoutine WaitForNewSafeZone(float timeToMove);

  bool IsShrinking() const { return isShrinking_; }
  void set_IsShrinking(bool on) { isShrinking_ = on; }
  /// Shrink phases completed: the index of the circle now in force.
  int CurStep() const { return curStep_; }
  /// The countdown the events deliver.
  const Timer& timer() const { return timer_; }

  void Start() override;
  /// "zone": the current circle (cx, cz, r), the next one (ncx, ncz, nr),
  /// step, shrinking and the seconds left on the countdown.
  void WriteTrace(nlohmann::json& line) const override;

 private:
  /// Why the candidates or StepsToEnd cannot make a schedule; empty if they can.
  std::string BuildLimitError() const;
  /// Why the schedule cannot be run; empty if it can.
  std::string RunLimitError() const;
  bool BuildSchedule();
  const ZoneCircleInfo* StepAt(int index) const;
  float Clock() const;
  void Raise(std::optional<TimerEvent>& event);

  Timer timer_;
  bool isShrinking_ = false;
  int curStep_ = 0;
  RoutineHandle phase_;  // the phase running now, if any
};

}  // namespace isl
