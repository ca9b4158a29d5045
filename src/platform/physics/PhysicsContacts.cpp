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

/// Takes what the per-step checks read from the colliders' proxies.
void RefreshPair(ContactPair& p, uint64_t layout) {
  auto hear = [](const Collider& c, const SceneNode*(&out)[2]) {
    out[0] = &c.node();
    RigidBody* rb = c.attachedRigidbody();
    out[1] = rb && &rb->node() != &c.node() ? &rb->node() : nullptr;
  };
  p.restA = RestObject(p.a->proxy());
  p.restB = RestObject(p.b->proxy());
  hear(*p.a, p.hearA);
  hear(*p.b, p.hearB);
  p.layout = layout;
}

/// Whether any behaviour could hear the pair (cheap; the receivers are
/// collected only for pairs that pass).
bool Heard(const ContactPair& p) {
  for (const SceneNode* n : {p.hearA[0], p.hearA[1], p.hearB[0], p.hearB[1]})
    if (n && n->behaviourCount() > 0) return true;
  return false;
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
  // Only the pairs a manifold point touches are visited here; the rest are
  // settled in the one walk over all pairs that delivers them.
  ++gathers;
  int n = dispatcher.getNumManifolds();
  size_t last = contacts.size();  // the pair of the previous point: points come in runs
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Sleeping pairs first: that test reads what Bullet's step just read.
    if (!o0->isActive() && !o1->isActive() && !IsTriggerObject(o0) && !IsTriggerObject(o1))
      continue;
    if (!IsOurs(o0) || !IsOurs(o1)) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = ResolveCollider(o0, pt.m_index0);
      Collider* c1 = ResolveCollider(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger() || c1->isTrigger();
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      bool c0First = c0->id() < c1->id();
      PairKey key = c0First ? PairKey{c0->id(), c1->id()} : PairKey{c1->id(), c0->id()};
      if (last >= contacts.size() || !(contacts[last].key == key)) {
        auto it =
            std::lower_bound(contacts.begin(), contacts.end(), key,
                             [](const ContactPair& p, const PairKey& k) { return p.key < k; });
        if (it == contacts.end() || !(it->key == key)) {
          it = contacts.insert(it, ContactPair{});
          it->key = key;
          it->a = c0First ? c0 : c1;
          it->b = c0First ? c1 : c0;
          it->trigger = trigger;
          RefreshPair(*it, layout);
        }
        last = static_cast<size_t>(it - contacts.begin());
      }
      ContactPair& p = contacts[last];
      if (p.touched != gathers) {
        p.touched = gathers;
        p.points.clear();
      }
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

ContactPair* PhysicsWorld::Impl::FindPair(const PairKey& key) {
  auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                             [](const ContactPair& p, const PairKey& k) { return p.key < k; });
  return it != contacts.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Impl::DeliverContacts() {
  // Kept between steps (no allocation per step) unless a callback steps the
  // world again while these are being delivered.
  std::vector<PairEvent> ownEvents;
  std::vector<PairEvent>& events = delivering ? ownEvents : pairEvents;
  events.clear();
  std::vector<ContactPair> exits;
  size_t kept = 0;
  for (size_t i = 0; i < contacts.size(); ++i) {
    ContactPair& p = contacts[i];
    if (p.layout != layout) RefreshPair(p, layout);
    // Bullet leaves a pair's manifold untouched while neither object is
    // active (both asleep, or asleep on something static): such a pair
    // touches as it did, with the points it had.
    bool touching = p.touched == gathers || (!p.trigger && p.restA && p.restB &&
                                             !p.restA->isActive() && !p.restB->isActive());
    if (!touching) {
      if (p.entered) exits.push_back(std::move(p));
      continue;
    }
    // Pairs nobody listens to (most resting ones) need no delivery.
    if (Heard(p)) events.push_back({p.key, p.entered ? kStay : kEnter});
    p.entered = true;
    if (kept != i) contacts[kept] = std::move(p);
    ++kept;
  }
  contacts.erase(contacts.begin() + static_cast<std::ptrdiff_t>(kept), contacts.end());
  ++delivering;
  for (ContactPair& p : exits) {
    p.points.clear();
    if (live.count(p.a) && live.count(p.b)) DeliverPair(p, kExit);
  }
  for (const PairEvent& e : events) {
    // A callback may have ended a later pair (its exit went out then).
    if (ContactPair* p = FindPair(e.key)) DeliverPair(*p, e.phase);
  }
  --delivering;
}

void PhysicsWorld::Impl::EndContactsOf(const Collider& c) {
  std::vector<ContactPair> ended;
  size_t kept = 0;
  for (size_t i = 0; i < contacts.size(); ++i) {
    ContactPair& p = contacts[i];
    if (p.a == &c || p.b == &c) {
      if (p.entered) ended.push_back(std::move(p));
      continue;
    }
    if (kept != i) contacts[kept] = std::move(p);
    ++kept;
  }
  contacts.erase(contacts.begin() + static_cast<std::ptrdiff_t>(kept), contacts.end());
  for (ContactPair& p : ended) {
    p.points.clear();
    DeliverPair(p, kExit);
  }
}

void PhysicsWorld::Impl::DeliverPair(const ContactPair& p, int phase) {
  // Everything read from the pair is copied first: a callback may end pairs
  // or step the world, which moves them.
  Collider& a = *p.a;
  Collider& b = *p.b;
  const bool trigger = p.trigger;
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
  if (trigger) {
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
  Collision forB;
  forB.collider = &a;
  forB.node = &a.node();
  forB.rigidbody = a.attachedRigidbody();
  forB.thisCollider = &b;
  forB.relativeVelocity = vb - va;
  forB.contacts = p.points;
  for (ContactPoint& cp : forB.contacts) cp.normal = -cp.normal;
  SendCollision(ra, forA, phase);
  SendCollision(rb, forB, phase);
}

}  // namespace isl
