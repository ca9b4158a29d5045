// Every sound of the game, synthesized once per application at start-up and
// kept as a service of the application.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"

namespace isl {
class Application;
}

namespace isl::content {

struct SoundBank {
  AudioClipPtr pistolShot, smgShot, rifleShot, shotgunShot, sniperShot;
  AudioClipPtr reload, pickUp, drop, shell;
  std::vector<AudioClipPtr> footsteps;
  AudioClipPtr landing, parachute, pain, death, shout, warningBeep, helmetBreak, heal;
  AudioClipPtr levelUp, win, lose, laughter, buttonClick, music;

  std::vector<AudioClipPtr> All() const;
  /// By clip name ("gunshot-rifle", "footstep-2", ...); nullptr if none.
  AudioClipPtr Find(const std::string& name) const;
};

/// Builds the bank on first use and keeps it on the application.
const SoundBank& Sounds(Application& app);
SoundBank BuildSoundBank();

}  // namespace isl::content
