// "armoury-demo": a small yard to try the weapons and the zone damage in a
// window without a match: the weapon rack and its practice wall, and a safe
// zone that waits a few seconds and then closes in on the middle of the yard,
// with its wall and countdown.
#pragma once

namespace isl {
class Application;
class Scene;
namespace content {

void BuildArmouryDemoScene(Scene& scene);
void RegisterArmouryDemoScene(Application& app);

}  // namespace content
}  // namespace isl
