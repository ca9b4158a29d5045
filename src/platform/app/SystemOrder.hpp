// The order of the runtime systems within each hook (lower runs first). One
// table, so the order is decided in one place; docs/frame-order.md explains it.
#pragma once

namespace isl::SystemOrder {

/// Agents move (Animate) before animation poses the node and IK reads it.
constexpr int kNavigation = -300;
/// Root motion onto bodies (FixedStep) before the physics step; state
/// machines, pose, IK pass and solvers (Animate) after the agents.
constexpr int kAnimation = -200;
/// The physics step, then contacts and triggers (FixedStep).
constexpr int kPhysics = -100;
/// Full-screen ads append to the overlay (AfterGUI) before the renderer draws it.
constexpr int kAdsScreen = -10;
/// Renderer (Render, AfterGUI), Overlay2D (EndOfFrame), input devices.
constexpr int kDefault = 0;
/// The UI lays out and appends its widgets (Render) after the 3D pass.
constexpr int kUi = 100;
/// Listener and placed sounds follow their nodes once all moved (EndOfFrame).
constexpr int kAudio = 200;
/// The touch controls take part only in SampleInput, which no other system
/// has; last, because systems are destroyed in this order and every input
/// source leaves the controls in its destructor.
constexpr int kTouchControls = 1000;

}  // namespace isl::SystemOrder
