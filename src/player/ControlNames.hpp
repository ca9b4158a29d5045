// The names of the touch controls the player's behaviours, the autopilot,
// input replays and tests read and feed. One place, so a renamed control
// cannot drift between its readers and its writers.
#pragma once

namespace isl::controls {

// Axes: the movement stick, -1..1 each.
inline constexpr const char* kHorizontal = "Horizontal";
inline constexpr const char* kVertical = "Vertical";
// Axes: the look area, clamped to -1..1 by the camera.
inline constexpr const char* kMouseX = "Mouse X";
inline constexpr const char* kMouseY = "Mouse Y";

// Buttons of locomotion.
inline constexpr const char* kSprint = "Sprint";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kCover = "Cover";  // toggles crouching

// Buttons of aiming and shooting.
inline constexpr const char* kAim = "Aim";
inline constexpr const char* kAimShoulder = "Aim Shoulder";
inline constexpr const char* kFire = "Fire1";
inline constexpr const char* kChange = "Change";  // next weapon
inline constexpr const char* kReload = "R";
inline constexpr const char* kDrop = "Q";
inline constexpr const char* kPick = "E";

// Health and menus.
inline constexpr const char* kAidkit = "Aidkit";
inline constexpr const char* kPause = "Pause";
inline constexpr const char* kMap = "Map";    // opens and closes the full map
inline constexpr const char* kPlay = "Play";  // the lobby's play button

/// Every axis name, for parsers that must tell axes from buttons.
inline constexpr const char* kAxes[] = {kHorizontal, kVertical, kMouseX, kMouseY};
/// Every button name the game reads.
inline constexpr const char* kButtons[] = {kSprint, kJump,   kCover,  kAim,  kAimShoulder,
                                           kFire,   kChange, kReload, kDrop, kPick,
                                           kAidkit, kPause,  kMap,    kPlay};

}  // namespace isl::controls
