// Settings of the ads layer, read from "<data-dir>/ads.json": the ads
// application id and the three ad unit ids the game asks for, and how the
// simulated ads network behaves (delays, fill, failures, ad lengths). Every key
// is optional; a missing key keeps its built-in default. Example:
//
//   { "appId": "islandfall-ads-app",
//     "bannerId": "islandfall-banner", "interstitialId": "islandfall-interstitial",
//     "rewardVideoId": "islandfall-reward-video",
//     "initDelay": 0.5,
//     "banner":       { "loadDelay": 1.0, "fillRate": 1.0, "loadError": "" },
//     "interstitial": { "loadDelay": 1.5, "fillRate": 1.0, "loadError": "", "showError": "",
//                       "length": 5, "closeAfter": 3 },
//     "rewarded":     { "loadDelay": 2.0, "fillRate": 1.0, "loadError": "", "showError": "",
//                       "length": 15 } }
#pragma once

#include <string>
#include <string_view>

namespace isl {

/// How the simulated network answers for one ad format. Times are unscaled
/// seconds (ads run while the game is paused).
struct AdFormatSimulation {
  float loadDelay = 1.0f;   // from a load request to its result
  float fillRate = 1.0f;    // chance 0..1 that a load finds an ad; otherwise "no fill"
  std::string loadError;    // non-empty: every load fails with this message
  std::string showError;    // non-empty: every show fails with this message (full-screen only)
  float length = 5.0f;      // a shown ad's length; headless runs close it after this
  float closeAfter = 3.0f;  // interstitial: when its close button appears
};

struct AdsSettings {
  std::string appId = "islandfall-ads-app";
  std::string bannerId = "islandfall-banner";
  std::string interstitialId = "islandfall-interstitial";
  std::string rewardVideoId = "islandfall-reward-video";
  float initDelay = 0.5f;  // seconds until Initialize completes
  AdFormatSimulation banner{1.0f, 1.0f, "", "", 0.0f, 0.0f};
  AdFormatSimulation interstitial{1.5f, 1.0f, "", "", 5.0f, 3.0f};
  AdFormatSimulation rewarded{2.0f, 1.0f, "", "", 15.0f, 0.0f};
};

/// "<dataDir>/ads.json".
std::string AdsSettingsPath(const std::string& dataDir);

/// Reads the settings file. A missing file gives the defaults silently; a file
/// that cannot be read or parsed is logged and the defaults are used (the file
/// is never rewritten); a key of the wrong type or out of range is logged and
/// keeps its default.
AdsSettings LoadAdsSettings(const std::string& path);
/// The same for text already read; `path` names the file in log lines. A
/// parse error is logged with the parser's reason and its line and column;
/// what a line quotes from the file is capped.
AdsSettings ParseAdsSettings(std::string_view text, const std::string& path);

}  // namespace isl
