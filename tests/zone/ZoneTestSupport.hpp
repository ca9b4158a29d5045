// A zone scene for tests: the zone object from the content builder with
// chosen candidates, and a recorder of every zone event.
#pragma once

#include <string>
#include <vector>

#include "content/ZonePrefab.hpp"
#include "support/TestApp.hpp"
#include "zone/Zone.hpp"

namespace isl::test {

/// One raised zone event with the zone's state at that moment.
struct ZoneEventRecord {
  std::string event;
  int frame;
  float currentTime;
  float endTime;
  ZoneCircleBase current;
  ZoneCircleBase next;
  bool shrinking;
  int step;
  float secondsLeft() const { return endTime - currentTime; }
};

struct ZoneRecorder {
  std::vector<ZoneEventRecord> records;

  /// Attaches to all five events (creating them first, as a scene would).
  void Attach(Zone& zone) {
    auto hook = [&](std::optional<TimerEvent>& e, const char* name) {
      if (!e) e.emplace();
      e->AddListener([this, &zone, name](const Timer& t) {
        records.push_back({name, zone.app().time().frameCount(), t.CurrentTime, t.EndTime,
                           zone.CurrentSafeZone, zone.NextSafeZone, zone.IsShrinking(),
                           zone.CurStep()});
      });
    };
    hook(zone.Events.AreaIsShrinking, "AreaIsShrinking");
    hook(zone.Events.WaitingForShrinking, "WaitingForShrinking");
    hook(zone.Events.AreaStartShrinking, "AreaStartShrinking");
    hook(zone.Events.StartWaitingForShrinking, "StartWaitingForShrinking");
    hook(zone.Events.EndOfLastStep, "EndOfLastStep");
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (auto& r : records) n += r.event == event;
    return n;
  }
  std::vector<ZoneEventRecord> Of(const std::string& event) const {
    std::vector<ZoneEventRecord> out;
    for (auto& r : records)
      if (r.event == event) out.push_back(r);
    return out;
  }
  /// The events in order with runs of per-frame events folded into one.
  std::vector<std::string> Phases() const {
    std::vector<std::string> out;
    for (auto& r : records)
      if (out.empty() || out.back() != r.event) out.push_back(r.event);
    return out;
  }
};

/// One first and one last candidate; a linear size curve (t = x).
inline content::ZonePrefabSettings TwoMarkers(Vec3 firstPos, float firstRadius, Vec3 lastPos,
                                              float lastRadius, int steps,
                                              Vec3 zonePos = {0, 0, 0}) {
  content::ZonePrefabSettings s;
  s.position = zonePos;
  s.firstCircles = {{firstPos, firstRadius}};
  s.lastCircles = {{lastPos, lastRadius}};
  s.stepsToEnd = steps;
  return s;
}

class ZoneFixture : public AppFixture {
 protected:
  /// Loads a scene holding the zone object; the zone starts on the next frame.
  Zone& LoadZone(const content::ZonePrefabSettings& settings, bool linearCurve = true) {
    Zone* zone = nullptr;
    LoadScene([&](Scene& s) { zone = content::BuildZonePrefab(s, settings).GetComponent<Zone>(); });
    if (linearCurve) zone->ZoneCirclesSizeCurve = AnimationCurve::Linear(0, 0, 1, 1);
    recorder.Attach(*zone);
    return *zone;
  }
  /// Steps until the zone's last shrink has finished; false if it never does.
  bool RunToEnd(float dt = 1.0f / 60.0f, int maxFrames = 200000) {
    return StepUntil([&] { return recorder.Count("EndOfLastStep") > 0; }, maxFrames, dt);
  }

  ZoneRecorder recorder;
};

}  // namespace isl::test
