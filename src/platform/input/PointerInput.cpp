/*
 * Compares the raw pointers of this frame with the samples kept from the frame before, and derives
 * presses, releases and movement from the difference. The constructor adds the object to the input
 * sources and the destructor takes it out again, since that list holds plain pointers. Sample()
 * refreshes first, then reports touches and one primary pointer from the same samples that
 * pointers() hands out.
 */
#include "platform/input/PointerInput.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/input/RawInput.hpp"

namespace isl {

PointerInput::PointerInput(Application& app) : app_(app), raw_(app.System<RawInput>()) {
  app_.input().AddSource(this);
}

PointerInput::~PointerInput() {
  app_.input().RemoveSource(this);
}

const PointerSample* PointerInput::Find(int id) const {
  for (auto& s : samples_)
    if (s.id == id) return &s;
  return nullptr;
}

void PointerInput::Refresh(int frameCount) {
  // The frame number guards the comparison: a second pass within one frame would compare the new
  // state with itself and lose pressed and released.
  if (frameCount != sampledFrame_) {
    sampledFrame_ = frameCount;
    std::vector<PointerSample> prev = std::move(samples_);
    samples_.clear();
    auto fromRaw = [&](const RawPointer& p, const PointerSample* before) {
      PointerSample s;
      s.id = p.id;
      s.position = p.position;
      s.isTouch = p.isTouch;
      s.down = p.down;
      bool wasDown = before && before->down;
      // Without an earlier sample the delta stays zero, so a new finger does not seem to jump in
      // from elsewhere.
      if (before) s.delta = p.position - before->position;
      // The mouse reports relative motion too (it keeps counting while locked).
      if (p.id == 0 && !p.isTouch) s.delta = raw_.mouseDelta;
      s.pressed = s.down && !wasDown;
      s.released = !s.down && wasDown;
      samples_.push_back(s);
    };
    // Pointers keep the order in which they appeared; one that vanished from
    // the list while down has ended where it was last seen.
    for (const PointerSample& q : prev) {
      auto it = std::find_if(raw_.pointers.begin(), raw_.pointers.end(),
                             [&](const RawPointer& p) { return p.id == q.id; });
      if (it != raw_.pointers.end()) {
        fromRaw(*it, &q);
      } else if (q.down) {
        // The copy has down cleared, so if the pointer is still missing next frame it is dropped
        // and the release is reported once.
        PointerSample s = q;
        s.delta = {};
        s.down = s.pressed = false;
        s.released = true;
        samples_.push_back(s);
      }
    }
    for (const RawPointer& p : raw_.pointers)
      if (std::none_of(prev.begin(), prev.end(), [&](auto& q) { return q.id == p.id; }))
        fromRaw(p, nullptr);
  }
}

void PointerInput::Sample(InputFrame& frame, int frameCount) {
  Refresh(frameCount);
  const PointerSample* primary = Find(0);
  for (auto& s : samples_) {
    if (!s.isTouch) continue;
    if (s.down || s.released) {
      Touch t;
      t.fingerId = s.id - 1;
      t.position = s.position;
      t.deltaPosition = s.delta;
      t.phase = s.pressed                            ? TouchPhase::Began
                : s.released                         ? TouchPhase::Ended
                : (s.delta.x != 0 || s.delta.y != 0) ? TouchPhase::Moved
                                                     : TouchPhase::Stationary;
      frame.touches.push_back(t);
    }
    // The mouse, even when only hovering, wins over fingers; without it the first finger in order
    // of appearance is primary.
    if (!primary && (s.down || s.released)) primary = &s;
  }
  if (primary) {
    frame.hasPointer = true;
    frame.pointer.position = primary->position;
    frame.pointer.held = primary->down;
    frame.pointer.pressed = primary->pressed;
    frame.pointer.released = primary->released;
  }
}

}  // namespace isl
