// A runtime service that takes part in the frame (physics, animation,
// rendering, audio). Systems belong to the Application, so objects that
// survive a scene load keep working in the next scene.
#pragma once

namespace isl {

class Application;
class Scene;

class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  /// Lower runs first within each hook.
  virtual int order() const { return 0; }
  /// First in the frame: input is read (the touch controls sample their sources).
  virtual void SampleInput() {}
  /// After FixedUpdate of every behaviour, once per fixed step (dt = 0.02 s scaled).
  virtual void FixedStep(float /*dt*/) {}
  /// After routines and delayed calls: animation and IK (dt = scaled frame time).
  virtual void Animate(float /*dt*/) {}
  /// After the end-of-frame routines, when the application draws.
  virtual void Render() {}
  /// After the behaviours' OnGUI, when the application draws.
  virtual void AfterGUI() {}
  /// Last in the frame, after destroyed objects are removed.
  virtual void EndOfFrame() {}
  virtual void OnSceneActivated(Scene& /*scene*/) {}
  virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

}  // namespace isl
