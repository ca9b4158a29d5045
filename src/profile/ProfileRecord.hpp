// The player's persistent profile: coins, rank, the outfit choices, the
// settings, the name and the player id. Outfit fields are 1-based item
// numbers (the outfit applier takes number - 1).
#pragma once

#include <cstdint>
#include <string>

namespace isl {

struct ProfileRecord {
  std::string playerName;  ///< chosen display name, "" until the player picks one
  std::string playerID;    ///< "P" and 8 digits once generated
  int32_t head = 1;
  int32_t shoes = 1;
  int32_t pant = 1;
  int32_t jacket = 1;
  int32_t hat = 1;
  int32_t coin = 0;  ///< coins earned in the current rank
  int32_t rank = 0;  ///< 0-based; the level shown is rank + 1
  int32_t GraphicsQuality = 2;
  int32_t ColorGrading = 1;
  float CamSX = 0.6f;  ///< camera-turn multipliers while not aiming
  float CamSY = 0.6f;
  float AimSX = 0.5f;  ///< camera-turn multipliers while aiming
  float AimSY = 0.5f;
  float SFX = 1.0f;    ///< 0 to 1
  float MUSIC = 1.0f;  ///< 0 to 1
  /// Never stored: 0 makes the lobby run its privacy step on its first frame.
  int32_t Startup = 1;
};

}  // namespace isl
