// What the player's auto-aim asks of a bot: whether it still counts as alive
// and where its head is. The bots' controller implements it, so aiming needs
// no compile-time link to the bots.
#pragma once

namespace isl {

class SceneNode;

class AutoAimTarget {
 public:
  virtual ~AutoAimTarget() = default;
  /// The bot's health; below 0 it is never a candidate.
  virtual float AimHealth() const = 0;
  /// The head bone the view is pulled towards; nullptr: the bot's own node.
  virtual SceneNode* AimHead() const = 0;
};

}  // namespace isl
