/*
 * Builds small scenes through LoadScene, advances them with Step, and checks lookups, callbacks,
 * destruction, cloning, transforms and messages against exact expectations. Most checks on
 * callbacks read the counts kept by Counter, whose pointers are captured while the scene is built
 * and read after it has woken. Loading wakes active objects but runs no update, so a test decides
 * by its Step calls how many frames have passed. Destruction waits for the end of a frame, which
 * is why those tests hold a Ref and ask it whether the object is still there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {
// Counts its own callbacks. The counts are ordinary fields, so a clone starts from the original's
// numbers rather than from zero.
struct Counter : Behaviour {
  ISL_CLONEABLE(Counter)
  void RemapRefs(const CloneMap& m) override { m.Remap(target, peer); }
  int awake = 0, enable = 0, disable = 0, start = 0, update = 0, destroyed = 0;
  Ref<SceneNode> target;
  Ref<Counter> peer;
  int value = 0;
  void Awake() override { ++awake; }
  void OnEnable() override { ++enable; }
  void OnDisable() override { ++disable; }
  void Start() override { ++start; }
  void Update() override { ++update; }
  void OnDestroy() override { ++destroyed; }
};
}  // namespace

using SceneTest = AppFixture;

// A plain name finds only nodes active in the hierarchy, while a path with slashes also reaches
// hidden ones. Leaf is active itself but sits below Hidden, so name and tag lookups miss it until
// Hidden is shown.
TEST_F(SceneTest, LookupsSkipInactiveByNameButFindByPath) {
  Scene& s = LoadScene([](Scene& sc) {
    SceneNode& root = sc.CreateNode("Canvas");
    SceneNode& panel = sc.CreateNode("Panel", &root);
    SceneNode& hidden = sc.CreateNode("Hidden", &panel);
    hidden.SetActive(false);
    sc.CreateNode("Leaf", &hidden).set_tag("Enemy");
    root.set_tag("GameController");
  });
  EXPECT_NE(s.Find("Panel"), nullptr);
  EXPECT_EQ(s.Find("Hidden"), nullptr);
  EXPECT_EQ(s.Find("Leaf"), nullptr);
  EXPECT_EQ(s.FindWithTag("Enemy"), nullptr);
  ASSERT_NE(s.Find("Canvas/Panel/Hidden/Leaf"), nullptr);
  EXPECT_EQ(s.Find("Canvas/Panel/Hidden/Leaf")->name(), "Leaf");
  EXPECT_EQ(s.Find("Canvas/Nope"), nullptr);
  // Find on a node takes a path relative to that node, while Path gives the whole route from the
  // root.
  EXPECT_EQ(app->Find("Canvas/Panel")->Find("Hidden/Leaf")->Path(), "Canvas/Panel/Hidden/Leaf");
  EXPECT_EQ(app->FindWithTag("GameController")->name(), "Canvas");
  s.Find("Canvas/Panel/Hidden")->SetActive(true);
  EXPECT_NE(s.Find("Leaf"), nullptr);
  EXPECT_EQ(s.FindAllWithTag("Enemy").size(), 1u);
}

// A starts active and B starts hidden, so the same callbacks are seen once at load and once at a
// later activation.
TEST_F(SceneTest, LifecycleAndComponentQueries) {
  Counter* c = nullptr;
  Counter* inactive = nullptr;
  Scene& s = LoadScene([&](Scene& sc) {
    SceneNode& a = sc.CreateNode("A");
    c = &a.AddComponent<Counter>();
    SceneNode& b = sc.CreateNode("B", &a);
    // Hidden before the component is added, so the load has no active moment in which to wake it.
    b.SetActive(false);
    inactive = &b.AddComponent<Counter>();
    // Nothing wakes while the scene is being built.
    EXPECT_EQ(c->awake, 0);
  });
  EXPECT_EQ(c->awake, 1);
  EXPECT_EQ(c->enable, 1);
  EXPECT_EQ(inactive->awake, 0);  // wakes on first activation
  Step();
  EXPECT_EQ(c->start, 1);
  EXPECT_EQ(c->update, 1);
  c->set_enabled(false);
  Step();
  EXPECT_EQ(c->disable, 1);
  // Still 1 after a second frame, because a disabled component gets no Update.
  EXPECT_EQ(c->update, 1);
  c->set_enabled(true);
  // No Step lies between, so OnEnable runs inside set_enabled; the first call came at load.
  EXPECT_EQ(c->enable, 2);
  SceneNode& a = *s.Find("A");
  EXPECT_EQ(a.GetComponentInChildren<Counter>(), c);
  EXPECT_EQ(a.GetComponentsInChildren<Counter>().size(), 1u);
  EXPECT_EQ(a.GetComponentsInChildren<Counter>(true).size(), 2u);
  // The search begins at the node itself, and an inactive starting node does not stop it.
  EXPECT_EQ(inactive->node().GetComponentInParent<Counter>(), inactive);
  a.Find("B")->SetActive(true);
  // Awake and OnEnable both run within SetActive, before another frame.
  EXPECT_EQ(inactive->awake, 1);
  EXPECT_EQ(inactive->enable, 1);
  a.SetActive(false);
  // Hiding the parent disables the child's component too, although the child's own active flag
  // stays set.
  EXPECT_EQ(inactive->disable, 1);
  EXPECT_FALSE(inactive->node().activeInHierarchy());
  EXPECT_TRUE(inactive->node().activeSelf());
}

// The victim is destroyed from within an Update, then looked at in that same Update and again
// after the frame.
TEST_F(SceneTest, DestroyTakesEffectAtEndOfFrame) {
  Counter* c = nullptr;
  struct Destroyer : Behaviour {
    Ref<SceneNode> victim;
    bool seenAliveAfterDestroy = false;
    void Update() override {
      if (victim) {
        scene().Destroy(*victim);
        // Read straight after Destroy, while the node is only marked.
        seenAliveAfterDestroy = static_cast<bool>(victim);
      }
    }
  };
  Destroyer* d = nullptr;
  LoadScene([&](Scene& sc) {
    SceneNode& v = sc.CreateNode("Victim");
    c = &v.AddComponent<Counter>();
    sc.CreateNode("Child", &v);
    d = &sc.CreateNode("D").AddComponent<Destroyer>();
    d->victim = &v;
  });
  Ref<SceneNode> child = app->Find("Victim/Child");
  // The checks after the frame go through this Ref, because the raw pointer c dangles once the
  // victim is gone.
  Ref<Counter> ref = c;
  Step();
  EXPECT_TRUE(d->seenAliveAfterDestroy);
  EXPECT_FALSE(d->victim);
  // Destroying a node takes its children with it, and Refs to them turn false as well.
  EXPECT_FALSE(child);
  EXPECT_FALSE(ref);
  EXPECT_EQ(app->Find("Victim"), nullptr);
}

TEST_F(SceneTest, DestroyComponentAndDelayedDestroy) {
  Counter* c = nullptr;
  Scene& s = LoadScene([&](Scene& sc) { c = &sc.CreateNode("N").AddComponent<Counter>(); });
  Ref<Counter> ref = c;
  // Called between frames, so the component lives on until the next Step ends; its node stays.
  s.Destroy(*c);
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_NE(s.Find("N"), nullptr);
  Ref<SceneNode> n = s.Find("N");
  s.Destroy(*n, 0.5f);
  Step(20);  // 0.33 s
  EXPECT_TRUE(n);
  // 35 steps in all make about 0.58 s, past the delay of 0.5 s.
  Step(15);
  EXPECT_FALSE(n);
}

// The prototype has one reference into its own subtree and one to a node outside it, so both
// outcomes of remapping show in one clone.
TEST_F(SceneTest, InstantiateClonesSubtreeAndRemapsRefs) {
  Scene& s = LoadScene([&](Scene& sc) {
    SceneNode& proto = sc.CreateNode("Proto");
    SceneNode& muzzle = sc.CreateNode("Muzzle", &proto);
    muzzle.set_localPosition({0, 1, 2});
    sc.CreateNode("Off", &proto).SetActive(false);
    auto& c = proto.AddComponent<Counter>();
    c.target = &muzzle;
    c.value = 7;
    auto& outside = sc.CreateNode("Outside").AddComponent<Counter>();
    c.peer = &outside;
  });
  SceneNode& proto = *s.Find("Proto");
  SceneNode& copy = s.Instantiate(proto, Vec3{10, 0, 0}, Quat::Identity());
  auto* cc = copy.GetComponent<Counter>();
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->value, 7);
  EXPECT_EQ(cc->awake, 2);                           // fields are copied, then the clone wakes
  EXPECT_EQ(cc->target.get(), copy.Find("Muzzle"));  // inside: remapped
  EXPECT_EQ(cc->peer.get(), s.Find("Outside")->GetComponent<Counter>());  // outside: kept
  EXPECT_FALSE(copy.Find("Off")->activeSelf());
  // Muzzle's local x is 0 and the clone's root was placed at x 10 without rotation, so the child
  // must follow to 10.
  EXPECT_NEAR(copy.Find("Muzzle")->position().x, 10.0f, 1e-5f);
  // Remapping must write to the clone only.
  EXPECT_EQ(proto.GetComponent<Counter>()->target.get(), proto.Find("Muzzle"));
  Step();
  EXPECT_EQ(cc->start, 1);
}

TEST_F(SceneTest, TransformsFollowParents) {
  Scene& s = LoadScene([](Scene& sc) {
    SceneNode& p = sc.CreateNode("P");
    p.set_localPosition({1, 2, 3});
    p.set_localRotation(Quat::Euler(0, 90, 0));
    p.set_localScale({2, 2, 2});
    sc.CreateNode("C", &p).set_localPosition({0, 0, 1});
  });
  SceneNode& c = *s.Find("P/C");
  Vec3 w = c.position();
  // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0,
  // 0), then moved by (1, 2, 3) to (3, 2, 3).
  EXPECT_NEAR(w.x, 3.0f, 1e-4f);
  EXPECT_NEAR(w.z, 3.0f, 1e-4f);
  Vec3 local = s.Find("P")->InverseTransformPoint(w);
  EXPECT_NEAR(local.z, 1.0f, 1e-4f);
  c.SetParent(nullptr);  // keeps its world pose
  EXPECT_NEAR(c.position().x, 3.0f, 1e-4f);
  EXPECT_NEAR(c.eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(c.lossyScale().x, 2.0f, 1e-4f);
}

// A pose read once must not outlive a change anywhere up the chain: each
// change is made to a chain whose poses were all read before and to a twin
// chain never read, and both leaves must then report the same world pose.
TEST_F(SceneTest, WorldPoseFollowsEveryChangeUpTheChain) {
  struct Chain {
    // other is a separate root that mid can be moved under.
    SceneNode *top, *mid, *leaf, *other;
  };
  struct Case {
    const char* what;
    std::function<void(Chain&)> change;
  };
  const std::vector<Case> cases = {
      {"top moved",
       [](Chain& c) {
         c.top->set_position({5, 0, -2});
       }},
      {"top turned", [](Chain& c) { c.top->set_rotation(Quat::Euler(10, 30, 0)); }},
      {"top scaled",
       [](Chain& c) {
         c.top->set_localScale({3, 1, 2});
       }},
      {"middle moved",
       [](Chain& c) {
         c.mid->set_localPosition({0, 4, 0});
       }},
      {"leaf turned",
       [](Chain& c) {
         c.leaf->set_localEulerAngles({0, 0, 45});
       }},
      {"middle to another parent", [](Chain& c) { c.mid->SetParent(c.other, false); }},
      {"middle to the root", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
      {"leaf moved, then top moved back",
       [](Chain& c) {
         // The top ends where it began, so only the leaf's move may show; a pose computed for the
         // passing position must not remain.
         Vec3 p = c.top->localPosition();
         c.leaf->set_localPosition({0, 0, 2});
         c.top->set_localPosition({9, 9, 9});
         c.top->set_localPosition(p);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case loads a new scene, so both chains start from the same poses and no earlier change
    // carries over.
    Scene& s = LoadScene([](Scene& sc) {
      for (const char* name : {"A", "B"}) {
        SceneNode& top = sc.CreateNode(name);
        top.set_localPosition({1, 2, 3});
        top.set_localRotation(Quat::Euler(0, 90, 0));
        top.set_localScale({2, 2, 2});
        SceneNode& mid = sc.CreateNode("Mid", &top);
        mid.set_localPosition({0, 0, 1});
        mid.set_localRotation(Quat::Euler(20, 0, 0));
        sc.CreateNode("Leaf", &mid).set_localPosition({1, 0, 0});
        // Each chain has its own spare parent with an equal pose, so reparenting keeps the twins
        // comparable.
        SceneNode& other = sc.CreateNode(std::string("Other") + name);
        other.set_localPosition({-7, 1, 0});
        other.set_localRotation(Quat::Euler(0, -40, 0));
      }
    });
    Chain read{s.Find("A"), s.Find("A/Mid"), s.Find("A/Mid/Leaf"), s.Find("OtherA")};
    Chain fresh{s.Find("B"), s.Find("B/Mid"), s.Find("B/Mid/Leaf"), s.Find("OtherB")};
    // These reads are the one difference between the chains: they make the scene work out poses
    // before the change.
    for (SceneNode* n : {read.top, read.mid, read.leaf, read.other}) {
      (void)n->position();
      (void)n->rotation();
      (void)n->lossyScale();
    }
    k.change(read);
    k.change(fresh);
    // No tolerance is given, since both chains go through the same values.
    EXPECT_TRUE(read.leaf->position() == fresh.leaf->position());
    EXPECT_TRUE(read.leaf->rotation() == fresh.leaf->rotation());
    EXPECT_TRUE(read.leaf->lossyScale() == fresh.leaf->lossyScale());
    EXPECT_TRUE(read.leaf->TransformPoint({1, 1, 1}) == fresh.leaf->TransformPoint({1, 1, 1}));
  }
}

// The thrower is created first, and the counter must still update in both frames. Two log entries
// show that a failing component is called again in the next frame.
TEST_F(SceneTest, FailingCallbackIsLoggedAndFrameGoesOn) {
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  Counter* c = nullptr;
  LoadScene([&](Scene& sc) {
    sc.CreateNode("T").AddComponent<Thrower>();
    c = &sc.CreateNode("C").AddComponent<Counter>();
  });
  Step(2);
  EXPECT_EQ(c->update, 2);
  EXPECT_EQ(log.CountContaining("failed: boom"), 2);
}

TEST_F(SceneTest, SendMessageCallsNamedOperations) {
  struct Receiver : Behaviour {
    float got = 0;
    void Awake() override {
      // std::get throws if the argument holds another type, so the sender must pass a float, as
      // 2.5f does.
      DefineOperation("Hit", [this](const OpArg& a) { got = std::get<float>(a); });
    }
  };
  Receiver* r = nullptr;
  LoadScene([&](Scene& sc) { r = &sc.CreateNode("R").AddComponent<Receiver>(); });
  // The result is the number of receivers that handled the name; an unknown name gives 0 rather
  // than an error.
  EXPECT_EQ(r->node().SendMessage("Hit", 2.5f), 1);
  EXPECT_EQ(r->got, 2.5f);
  EXPECT_EQ(r->node().SendMessage("Missing"), 0);
}
