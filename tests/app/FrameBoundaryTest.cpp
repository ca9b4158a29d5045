// What the frame loop guarantees around systems, services and failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {

struct Late : RuntimeSystem {
  explicit Late(Application&) {}
  int order() const override { return -10; }  // sorts before the one that creates it
  int animates = 0;
  void Animate(float) override { ++animates; }
};

struct Creator : RuntimeSystem {
  explicit Creator(Application& a) : app(a) {}
  Application& app;
  int animates = 0, fixedSteps = 0;
  void FixedStep(float) override {
    // System creates on first use and returns the same object later, so calling it in every fixed
    // step still leaves one Late. The first call comes while the loop is walking its systems.
    ++fixedSteps;
    app.System<Late>();
  }
  void Animate(float) override { ++animates; }
};

// Throws an int, so a handler that catches only std::exception would let it through and end the
// frame.
struct Thrower : RuntimeSystem {
  explicit Thrower(Application&) {}
  int order() const override { return -5; }
  void Animate(float) override { throw 42; }  // not a std::exception
};

struct ICounter {
  virtual ~ICounter() = default;
  virtual int Next() = 0;
};
struct IOther {
  virtual ~IOther() = default;
};
// With two polymorphic bases the IOther part lies at another address than the object itself. A
// lookup must convert the pointer properly, not just reinterpret it.
struct CounterImpl : ICounter, IOther {
  int n = 0;
  int Next() override { return ++n; }
};

}  // namespace

using FrameBoundaryTest = AppFixture;

TEST_F(FrameBoundaryTest, ASystemCreatedDuringAHookJoinsAfterThatWalk) {
  // The reference is used again after Late has joined, so systems must stay where they are when
  // the list grows or is sorted.
  Creator& c = app->System<Creator>();
  LoadScene([](Scene& s) { s.CreateNode("N"); });
  app->Step(0.02f);  // one fixed step creates Late, which sorts first
  EXPECT_EQ(c.fixedSteps, 1);
  EXPECT_EQ(c.animates, 1);  // not run twice by a re-sort mid-walk
  Late* late = app->FindSystem<Late>();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->animates, 1);           // joined once the fixed-step walk ended
  EXPECT_EQ(&app->System<Late>(), late);  // found while pending too: still one
  // Creator asks for Late again in this frame. One more call to each Animate shows that no second
  // Late was made.
  app->Step(0.02f);
  EXPECT_EQ(c.animates, 2);
  EXPECT_EQ(late->animates, 2);
}

TEST_F(FrameBoundaryTest, AnythingThrownAtTheFrameBoundaryIsLoggedAndTheFrameGoesOn) {
  app->System<Thrower>();
  Creator& c = app->System<Creator>();
  LoadScene([](Scene& s) { s.CreateNode("N"); });
  int after = 0;
  // The first task throws and the second must still run, so each task needs its own guard, not one
  // around the whole queue.
  app->Post([] { throw 7; });
  app->Post([&] { ++after; });
  app->Step(0.02f);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(c.animates, 1);
  EXPECT_TRUE(log.HasContaining("posted task failed: unknown exception"));
  EXPECT_TRUE(log.HasContaining("Animate of"));
  EXPECT_TRUE(log.HasContaining("Thrower failed: unknown exception"));
}

TEST_F(FrameBoundaryTest, AFailedBuildLogsOneErrorAndThePreviousSceneStays) {
  // Each row fails in another way, but all of them first create "Half", so a node left over from
  // an unfinished scene would be found.
  struct Case {
    const char* what;
    std::function<void(Scene&)> build;
    bool async;
  };
  const Case cases[] = {
      {"std exception",
       [](Scene& s) {
         s.CreateNode("Half");
         throw std::runtime_error("no map");
       },
       false},
      {"other throw",
       [](Scene& s) {
         s.CreateNode("Half");
         throw 3;
       },
       false},
      {"failing stage",
       [](Scene& s) {
         s.CreateNode("Half");
         // The build function itself returns normally here, and the failure comes from the stage
         // it has queued.
         s.AddBuildStage([](Scene&) { throw std::runtime_error("stage"); });
       },
       false},
      {"async failing stage",
       [](Scene& s) {
         s.CreateNode("Half");
         s.AddBuildStage([](Scene&) { throw std::runtime_error("stage"); });
       },
       true},
  };
  app->scenes().Register(0, "good", [](Scene& s) { s.CreateNode("Good"); });
  app->scenes().LoadSceneNow(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so the count of one error below belongs to this row alone.
    log.Clear();
    // Index 1 is registered anew on every pass, with this row's build function.
    app->scenes().Register(1, "bad", c.build);
    // Taken before the load and tested again after it: it would turn false if the old scene's node
    // were destroyed.
    Ref<SceneNode> good = app->Find("Good");
    ASSERT_TRUE(good);
    std::shared_ptr<AsyncLoad> op;
    if (c.async)
      op = app->scenes().LoadSceneAsync(1);
    else
      app->scenes().LoadScene(1);
    // A few frames for the requested load to be carried out, as neither call is expected to finish
    // it on the spot.
    Step(4);
    EXPECT_TRUE(good);
    EXPECT_EQ(app->activeScene().name(), "good");
    EXPECT_EQ(app->Find("Half"), nullptr);
    EXPECT_EQ(log.CountContaining("building scene 'bad' failed"), 1);
    if (op) {
      // A failed load still counts as done, so code waiting on isDone is released and must look at
      // failed to tell the outcome.
      EXPECT_TRUE(op->isDone);
      EXPECT_TRUE(op->failed);
      EXPECT_LT(op->progress, 1.0f);
    }
  }
  // Index 1 still holds the last row's failing build, now run through the immediate path.
  app->scenes().LoadSceneNow(1);  // the same at start-up
  EXPECT_EQ(app->activeScene().name(), "good");
}

TEST_F(FrameBoundaryTest, AServiceSetAsItsImplementationIsFoundByItsInterfaces) {
  auto impl = std::make_shared<CounterImpl>();
  // Registered under its concrete type only. The interface lookups below have to find it through
  // its bases.
  app->SetService(impl);
  EXPECT_EQ(app->GetService<CounterImpl>(), impl.get());
  ICounter* i = app->GetService<ICounter>();
  ASSERT_EQ(i, static_cast<ICounter*>(impl.get()));
  EXPECT_EQ(i->Next(), 1);
  EXPECT_EQ(app->GetService<IOther>(), static_cast<IOther*>(impl.get()));  // second base
  EXPECT_EQ(app->GetService<std::string>(), nullptr);
  // Set under the interface itself, that one wins; a null pointer removes.
  auto other = std::make_shared<CounterImpl>();
  app->SetService<ICounter>(other);
  EXPECT_EQ(app->GetService<ICounter>(), static_cast<ICounter*>(other.get()));
  app->SetService<ICounter>(nullptr);  // removed: the implementation answers again
  EXPECT_EQ(app->GetService<ICounter>(), static_cast<ICounter*>(impl.get()));
  // The local shared_ptr keeps the object alive, so the null results below come from the removed
  // registration and not from a destroyed object.
  app->SetService<CounterImpl>(nullptr);
  EXPECT_EQ(app->GetService<ICounter>(), nullptr);
  EXPECT_EQ(app->GetService<IOther>(), nullptr);
}
