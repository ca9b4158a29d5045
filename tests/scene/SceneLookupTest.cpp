// Lookups by name, tag and component type answer as a fresh depth-first walk
// would, whatever changed since the last lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {

// A Behaviour, so searches by its own type and by Behaviour must both return it.
struct Marker : Behaviour {
  ISL_CLONEABLE(Marker)
};
// Derives from Component directly, so a search for Behaviour must leave it out even where it
// shares a node with a Marker, as on B.
struct Plain : Component {
  ISL_CLONEABLE(Plain)
};

// The lookups' meaning, spelled out as walks over every node.
SceneNode* WalkFind(const Scene& s, const std::string& name) {
  // The walk does not stop at a match, so the test on found is what keeps the first one in walk
  // order.
  SceneNode* found = nullptr;
  s.ForEachNode([&](SceneNode& n) {
    if (!found && n.activeInHierarchy() && !n.pendingDestroy() && n.name() == name) found = &n;
  });
  return found;
}
// Order matters as much as membership: the vectors are compared element by element, and the front
// one is what FindWithTag must return.
std::vector<SceneNode*> WalkTagged(const Scene& s, const std::string& tag) {
  std::vector<SceneNode*> out;
  s.ForEachNode([&](SceneNode& n) {
    if (n.activeInHierarchy() && !n.pendingDestroy() && n.tag() == tag) out.push_back(&n);
  });
  return out;
}
template <class T>
std::vector<T*> WalkOfType(const Scene& s, bool includeInactive) {
  std::vector<T*> out;
  s.ForEachNode([&](SceneNode& n) {
    // Only activity is tested here; unlike the walks by name and tag, this one does not itself
    // filter out a node waiting for destruction.
    if (!includeInactive && !n.activeInHierarchy()) return;
    for (T* t : n.GetComponents<T>()) out.push_back(t);
  });
  return out;
}

class SceneLookupTest : public AppFixture {
 protected:
  // Each call also uses the lookups, so the next change comes after answers were already given,
  // and a remembered answer would differ from the walk.
  void ExpectLookupsAgree(const Scene& s) {
    for (const char* name : {"A", "B", "C", "D", "Copy", "New"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(s.Find(name), WalkFind(s, name));
    }
    for (const char* tag : {"Enemy", "Loot", "Untagged"}) {
      SCOPED_TRACE(tag);
      EXPECT_EQ(s.FindAllWithTag(tag), WalkTagged(s, tag));
      std::vector<SceneNode*> all = WalkTagged(s, tag);
      EXPECT_EQ(s.FindWithTag(tag), all.empty() ? nullptr : all.front());
    }
    for (bool inactive : {false, true}) {
      SCOPED_TRACE(inactive ? "inactive too" : "active only");
      EXPECT_EQ(s.FindObjectsOfType<Marker>(inactive), WalkOfType<Marker>(s, inactive));
      EXPECT_EQ(s.FindObjectsOfType<Plain>(inactive), WalkOfType<Plain>(s, inactive));
      // By a base class, which takes a cast per component.
      EXPECT_EQ(s.FindObjectsOfType<Behaviour>(inactive), WalkOfType<Behaviour>(s, inactive));
      std::vector<Marker*> markers = WalkOfType<Marker>(s, inactive);
      EXPECT_EQ(s.FindObjectOfType<Marker>(inactive), markers.empty() ? nullptr : markers.front());
    }
  }
};

// The changes pile up on one scene, so their order matters. It starts with A over B, and C over a
// hidden D.
TEST_F(SceneLookupTest, EveryKindOfChangeShowsInTheNextLookup) {
  Scene& s = LoadScene([](Scene& sc) {
    SceneNode& a = sc.CreateNode("A");
    a.set_tag("Enemy");
    a.AddComponent<Marker>();
    SceneNode& b = sc.CreateNode("B", &a);
    b.AddComponent<Plain>();
    b.AddComponent<Marker>();
    SceneNode& c = sc.CreateNode("C");
    c.set_tag("Loot");
    c.AddComponent<Plain>();
    SceneNode& d = sc.CreateNode("D", &c);
    d.set_tag("Enemy");
    d.SetActive(false);
    d.AddComponent<Marker>();
  });
  // Has to reach inactive nodes, which a lookup by plain name skips: D is still hidden when it is
  // fetched to be shown, and so is Copy when it is renamed.
  auto node = [&](const char* path) { return s.FindPath(path); };
  struct Change {
    const char* what;
    // Paths inside are resolved when the entry runs, so A/New works only after the entry that
    // creates it.
    std::function<void()> apply;
  } changes[] = {
      {"a second node takes a name that is already there", [&] { node("C")->set_name("A"); }},
      {"the later one moves first among the roots", [&] { node("A")->SetAsFirstSibling(); }},
      {"a tag changes", [&] { node("A/B")->set_tag("Enemy"); }},
      {"a hidden node shows", [&] { node("A/D")->SetActive(true); }},
      {"a subtree moves under another node", [&] { node("A/D")->SetParent(node("A/B")); }},
      {"a node is created", [&] { s.CreateNode("New", node("A")).set_tag("Loot"); }},
      {"a component is added", [&] { node("A/New")->AddComponent<Marker>(); }},
      {"a component is marked for destruction",
       [&] { s.Destroy(*node("A/B")->GetComponent<Marker>()); }},
      {"the frame ends and it goes", [&] { Step(); }},
      {"a node is marked for destruction", [&] { s.Destroy(*node("A/New")); }},
      {"the frame ends and it goes", [&] { Step(); }},
      {"a subtree is copied", [&] { s.Instantiate(*node("A")).set_name("Copy"); }},
      {"a subtree is hidden", [&] { node("Copy")->SetActive(false); }},
      {"a node is renamed back", [&] { node("Copy")->set_name("B"); }},
  };
  ExpectLookupsAgree(s);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    ExpectLookupsAgree(s);
  }
}

// DontDestroyOnLoad moves the same node object to the persistent scene, so B must vanish from one
// scene's lookups and appear in the other's at the same address.
TEST_F(SceneLookupTest, ANodeKeptAcrossLoadsIsFoundInItsNewScene) {
  Scene& s = LoadScene([](Scene& sc) {
    sc.CreateNode("A").AddComponent<Marker>();
    sc.CreateNode("B").AddComponent<Marker>();
  });
  ASSERT_EQ(s.FindObjectsOfType<Marker>().size(), 2u);
  SceneNode& b = *s.Find("B");
  app->DontDestroyOnLoad(b);
  ExpectLookupsAgree(s);
  ExpectLookupsAgree(app->persistentScene());
  EXPECT_EQ(s.Find("B"), nullptr);
  EXPECT_EQ(app->persistentScene().Find("B"), &b);
  // One Marker is left in the loaded scene and one is in the persistent scene; the app searches
  // both.
  EXPECT_EQ(app->FindObjectsOfType<Marker>().size(), 2u);
  // The next load keeps it and drops the rest.
  Scene& next = LoadScene([](Scene& sc) { sc.CreateNode("C"); });
  ExpectLookupsAgree(next);
  EXPECT_EQ(app->Find("B"), &b);
  EXPECT_EQ(app->FindObjectsOfType<Marker>().size(), 1u);
}

}  // namespace
