// Contacts and trigger overlaps: read from Bullet's manifolds after a step,
// compared with the previous step's pairs, then delivered to behaviours.
#include <algorithm>

#include "platform/physics/PhysicsInternal.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {
// Resting contacts hover around zero separation; this much gap still counts
// as touching so a body at rest does not flicker between exit and enter.
constexpr float kTouchDistance = 0.01f;

enum Phase { kEnter, kStay, kExit };

// Enabled behaviours of the collider's node, then of its body's node when
// that is another node. Copied out first: a callback may add components.
void CollectReceivers(Collider& c, std::vector<Behaviour*>& out) {
  out.clear();
  auto add = [&](SceneNode& n) {
    if (n.behaviourCount() == 0 || n.pendingDestroy() || !n.activeInHierarchy()) return;
    for (auto& comp : n.components())
      if (Behaviour* b = comp->AsBehaviour())
        if (b->isActiveAndEnabled()) out.push_back(b);
  };
  add(c.node());
  if (RigidBody* rb = c.attachedRigidbody())
    if (&rb->node() != &c.node()) add(rb->node());
}

/// Whether any behaviour could hear the collider's contacts (cheap; the
/// receivers are collected only for pairs that pass).
bool Heard(Collider& c) {
  if (c.node().behaviourCount() > 0) return true;
  RigidBody* rb = c.attachedRigidbody();
  return rb && rb->node().behaviourCount() > 0;
}

Vec3 BodyVelocity(Collider& c) {
  RigidBody* rb = c.attachedRigidbody();
  return rb && rb->proxy() ? rb->proxy()->preStepVelocity : Vec3{};
}

void SendTrigger(const std::vector<Behaviour*>& receivers, Collider& other, int phase) {
  for (Behaviour* b : receivers) {
    if (!b->isActiveAndEnabled()) continue;
    switch (phase) {
      case kEnter:
        SafeCall("OnTriggerEnter", *b, [&] { b->OnTriggerEnter(other); });
        break;
      case kStay:
        SafeCall("OnTriggerStay", *b, [&] { b->OnTriggerStay(other); });
        break;
      default:
        SafeCall("OnTriggerExit", *b, [&] { b->OnTriggerExit(other); });
        break;
    }
  }
}

void SendCollision(const std::vector<Behaviour*>& receivers, const Collision& col, int phase) {
  for (Behaviour* b : receivers) {
    if (!b->isActiveAndEnabled()) continue;
    switch (phase) {
      case kEnter:
        SafeCall("OnCollisionEnter", *b, [&] { b->OnCollisionEnter(col); });
        break;
      case kStay:
        SafeCall("OnCollisionStay", *b, [&] { b->OnCollisionStay(col); });
        break;
      default:
        SafeCall("OnCollisionExit", *b, [&] { b->OnCollisionExit(col); });
        break;
    }
  }
}
}  // namespace

void PhysicsWorld::Impl::GatherContacts() {
  // Bullet leaves a pair's manifold untouched while neither object is active
  // (both asleep, or asleep on something static): such a pair keeps what it
  // had, and its manifold is not read again.
  for (auto& [key, p] : contacts) {
    if (!p.trigger && Resting(*p.a) && Resting(*p.b)) {
      p.seen = true;
      continue;
    }
    p.seen = false;
    p.points.clear();
  }
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!IsOurs(o0) || !IsOurs(o1)) continue;
    if (!o0->isActive() && !o1->isActive() && !IsTriggerObject(o0) && !IsTriggerObject(o1))
      continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = ResolveCollider(o0, pt.m_index0);
      Collider* c1 = ResolveCollider(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger() || c1->isTrigger();
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      bool c0First = c0->id() < c1->id();
      auto key = c0First ? std::make_pair(c0->id(), c1->id()) : std::make_pair(c1->id(), c0->id());
      ContactPair& p = contacts[key];
      if (!p.a) {
        p.a = c0First ? c0 : c1;
        p.b = c0First ? c1 : c0;
        p.trigger = trigger;
      }
      p.seen = true;
      if (!trigger) {
        Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
        ContactPoint cp;
        cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
        cp.normal = c0First ? normalOnB : -normalOnB;
        cp.separation = pt.getDistance();
        p.points.push_back(cp);
      }
    }
  }
}

void PhysicsWorld::Impl::DeliverContacts() {
  // Kept between steps (no allocation per step) unless a callback steps the
  // world again while these are being delivered.
  std::vector<PairEvent> ownEvents;
  std::vector<PairEvent>& events = delivering ? ownEvents : pairEvents;
  events.clear();
  std::vector<ContactPair> exits;
  for (auto it = contacts.begin(); it != contacts.end();) {
    ContactPair& p = it->second;
    if (!p.seen) {
      if (p.entered) exits.push_back(std::move(p));
      it = contacts.erase(it);
      continue;
    }
    // Pairs nobody listens to (most resting ones) need no delivery.
    if (Heard(*p.a) || Heard(*p.b)) events.push_back({it->first, p.entered ? kStay : kEnter});
    p.entered = true;
    ++it;
  }
  ++delivering;
  for (ContactPair& p : exits) {
    p.points.clear();
    if (live.count(p.a) && live.count(p.b)) DeliverPair(p, kExit);
  }
  for (const PairEvent& e : events) {
    // A callback may have ended a later pair (its exit went out then).
    auto it = contacts.find(e.key);
    if (it == contacts.end()) continue;
    DeliverPair(it->second, e.phase);
  }
  --delivering;
}

void PhysicsWorld::Impl::EndContactsOf(const Collider& c) {
  std::vector<ContactPair> ended;
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (it->second.a == &c || it->second.b == &c) {
      if (it->second.entered) ended.push_back(it->second);
      it = contacts.erase(it);
    } else {
      ++it;
    }
  }
  for (ContactPair& p : ended) {
    p.points.clear();
    DeliverPair(p, kExit);
  }
}

void PhysicsWorld::Impl::DeliverPair(const ContactPair& p, int phase) {
  Collider& a = *p.a;
  Collider& b = *p.b;
  // Most pairs (characters on the ground) have nobody listening: stop early.
  // The lists are kept for the next pair unless a callback is delivering
  // (a nested delivery needs its own).
  std::vector<Behaviour*> ownA, ownB;
  bool nested = receiversInUse;
  std::vector<Behaviour*>& ra = nested ? ownA : receiversA;
  std::vector<Behaviour*>& rb = nested ? ownB : receiversB;
  struct InUse {
    bool& flag;
    bool was;
    ~InUse() { flag = was; }
  } inUse{receiversInUse, receiversInUse};
  receiversInUse = true;
  CollectReceivers(a, ra);
  CollectReceivers(b, rb);
  if (ra.empty() && rb.empty()) return;
  if (p.trigger) {
    SendTrigger(ra, b, phase);
    SendTrigger(rb, a, phase);
    return;
  }
  Vec3 va = BodyVelocity(a), vb = BodyVelocity(b);
  Collision forA;
  forA.collider = &b;
  forA.node = &b.node();
  forA.rigidbody = b.attachedRigidbody();
  forA.thisCollider = &a;
  forA.relativeVelocity = va - vb;
  forA.contacts = p.points;
  SendCollision(ra, forA, phase);
  Collision forB;
  forB.collider = &a;
  forB.node = &a.node();
  forB.rigidbody = a.attachedRigidbody();
  forB.thisCollider = &b;
  forB.relativeVelocity = vb - va;
  forB.contacts = p.points;
  for (ContactPoint& cp : forB.contacts) cp.normal = -cp.normal;
  SendCollision(rb, forB, phase);
}

}  // namespace isl
