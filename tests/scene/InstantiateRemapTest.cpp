// Instantiate points exactly the references a component names into the clone,
// however its copy constructor produced them.
#include <gtest/gtest.h>

#include "platform/scene/Event.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {

struct Part : Behaviour {
  ISL_CLONEABLE(Part)
  void RemapRefs(const CloneMap& m) override { m.Remap(node, part, parts); }
  Ref<SceneNode> node;
  Ref<Part> part;
  std::vector<Ref<Part>> parts;
};

/// Its copy constructor makes a temporary Ref, assigns rather than copies, and
/// converts a Ref<Part> into a Ref<Behaviour>.
struct Tricky : Behaviour {
  ISL_CLONEABLE(Tricky)
  Tricky() = default;
  Tricky(const Tricky& o) : Behaviour(o) {
    Ref<SceneNode> temporary = o.assigned;  // dies at the end of this constructor
    assigned = temporary;
    converted = Ref<Behaviour>(o.typed);
    typed = o.typed;
  }
  void RemapRefs(const CloneMap& m) override { m.Remap(assigned, converted, typed); }
  Ref<SceneNode> assigned;
  Ref<Behaviour> converted;
  Ref<Part> typed;
};

/// Derived from a class with its own references: both sets are remapped.
struct Derived : Part {
  ISL_CLONEABLE(Derived)
  void RemapRefs(const CloneMap& m) override {
    Part::RemapRefs(m);
    m.Remap(extra, clicked);
  }
  Ref<SceneNode> extra;
  Event<int> clicked;
};

/// Names nothing: its Ref keeps pointing where the copy pointed.
struct Unnamed : Behaviour {
  ISL_CLONEABLE(Unnamed)
  Ref<SceneNode> node;
};

struct Listener : Behaviour {
  ISL_CLONEABLE(Listener)
  std::vector<int> got;
  void Got(int v) { got.push_back(v); }
};

}  // namespace

using InstantiateRemapTest = AppFixture;

TEST_F(InstantiateRemapTest, TemporaryAssignedAndConvertedRefsPointIntoTheClone) {
  Scene& s = LoadScene([](Scene& sc) {
    SceneNode& proto = sc.CreateNode("Proto");
    SceneNode& child = sc.CreateNode("Child", &proto);
    auto& target = child.AddComponent<Part>();
    auto& t = proto.AddComponent<Tricky>();
    t.assigned = &child;
    t.converted = &target;
    t.typed = &target;
  });
  SceneNode& copy = s.Instantiate(*s.Find("Proto"));
  auto* t = copy.GetComponent<Tricky>();
  Part* clonePart = copy.Find("Child")->GetComponent<Part>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->assigned.get(), copy.Find("Child"));
  EXPECT_EQ(t->converted.get(), clonePart);
  EXPECT_EQ(t->typed.get(), clonePart);
  Step(2);  // the clone runs with nothing dangling (the address sanitizer checks)
  EXPECT_TRUE(t->assigned);
}

TEST_F(InstantiateRemapTest, NestedPrefabReferencesBetweenItsPartsAndOutsideKept) {
  // Root -> Body -> Hand, each part referring to the others both ways, plus
  // references to a node outside the prefab.
  Scene& s = LoadScene([](Scene& sc) {
    SceneNode& outside = sc.CreateNode("World");
    auto& worldPart = outside.AddComponent<Part>();
    SceneNode& root = sc.CreateNode("Root");
    SceneNode& body = sc.CreateNode("Body", &root);
    SceneNode& hand = sc.CreateNode("Hand", &body);
    auto& r = root.AddComponent<Part>();
    auto& b = body.AddComponent<Derived>();
    auto& h = hand.AddComponent<Part>();
    r.node = &hand;
    r.part = &b;
    r.parts = {Ref<Part>(&h), Ref<Part>(&b), Ref<Part>(&worldPart)};
    b.node = &root;
    b.part = &h;
    b.extra = &outside;
    h.node = &outside;
    h.part = &r;
  });
  SceneNode& root = *s.Find("Root");
  SceneNode& copy = s.Instantiate(root);
  SceneNode* cBody = copy.Find("Body");
  SceneNode* cHand = copy.Find("Body/Hand");
  ASSERT_TRUE(cBody && cHand);
  auto* r = copy.GetComponent<Part>();
  auto* b = cBody->GetComponent<Derived>();
  auto* h = cHand->GetComponent<Part>();
  ASSERT_TRUE(r && b && h);
  SceneNode* world = s.Find("World");
  EXPECT_EQ(r->node.get(), cHand);
  EXPECT_EQ(r->part.get(), b);
  ASSERT_EQ(r->parts.size(), 3u);
  EXPECT_EQ(r->parts[0].get(), h);
  EXPECT_EQ(r->parts[1].get(), b);
  EXPECT_EQ(r->parts[2].get(), world->GetComponent<Part>());  // outside: kept
  EXPECT_EQ(b->node.get(), &copy);
  EXPECT_EQ(b->part.get(), h);
  EXPECT_EQ(b->extra.get(), world);  // base and derived references both handled
  EXPECT_EQ(h->node.get(), world);
  EXPECT_EQ(h->part.get(), r);
  // The original is untouched.
  EXPECT_EQ(root.GetComponent<Part>()->node.get(), s.Find("Root/Body/Hand"));

  // Instantiating a part of the prefab: references to its parent are outside.
  SceneNode& bodyCopy = s.Instantiate(*s.Find("Root/Body"));
  auto* b2 = bodyCopy.GetComponent<Derived>();
  EXPECT_EQ(b2->node.get(), &root);
  EXPECT_EQ(b2->part.get(), bodyCopy.Find("Hand")->GetComponent<Part>());
  EXPECT_EQ(bodyCopy.Find("Hand")->GetComponent<Part>()->part.get(), root.GetComponent<Part>());
}

TEST_F(InstantiateRemapTest, ARefNotNamedKeepsItsTarget) {
  Scene& s = LoadScene([](Scene& sc) {
    SceneNode& proto = sc.CreateNode("Proto");
    sc.CreateNode("Child", &proto);
    proto.AddComponent<Unnamed>().node = proto.Find("Child");
  });
  SceneNode& copy = s.Instantiate(*s.Find("Proto"));
  // Remapping is what the component names, not a side effect of copying.
  EXPECT_EQ(copy.GetComponent<Unnamed>()->node.get(), s.Find("Proto/Child"));
}

TEST_F(InstantiateRemapTest, BoundListenersFollowTheCloneAndDieWithTheirObject) {
  Scene& s = LoadScene([](Scene& sc) {
    SceneNode& proto = sc.CreateNode("Proto");
    auto& d = proto.AddComponent<Derived>();
    auto& inside = sc.CreateNode("Inside", &proto).AddComponent<Listener>();
    auto& outside = sc.CreateNode("Outside").AddComponent<Listener>();
    d.clicked.AddListener(inside, &Listener::Got);
    d.clicked.AddListener(outside, [](Listener& l, int v) { l.Got(v * 10); });
  });
  SceneNode& proto = *s.Find("Proto");
  SceneNode& copy = s.Instantiate(proto);
  auto* origInside = proto.Find("Inside")->GetComponent<Listener>();
  auto* copyInside = copy.Find("Inside")->GetComponent<Listener>();
  auto* outside = s.Find("Outside")->GetComponent<Listener>();

  copy.GetComponent<Derived>()->clicked.Invoke(1);
  EXPECT_TRUE(origInside->got.empty());
  EXPECT_EQ(copyInside->got, std::vector<int>{1});
  EXPECT_EQ(outside->got, std::vector<int>{10});

  // A destroyed listener's object is skipped; the others still run.
  s.Destroy(copyInside->node());
  Step();
  Event<int>& e = copy.GetComponent<Derived>()->clicked;
  EXPECT_EQ(e.liveListenerCount(), 1);
  e.Invoke(2);
  EXPECT_EQ(outside->got, (std::vector<int>{10, 20}));
}
