// Two small scenes that put an ad on the screen, for looking at the ads and
// for screenshots: "ads-demo" (build index 12) shows the interstitial as soon
// as it has loaded, "ads-demo-reward" (13) the rewarded video.
#pragma once

namespace isl {
class Application;
namespace content {
void RegisterAdsDemoScenes(Application& app);
}  // namespace content
}  // namespace isl
