#include "match/KeptZone.hpp"

#include "platform/app/Application.hpp"

namespace isl {

int DestroyKeptZone(Application& app) {
  // The zone damage tags the object it keeps; it lives in the persistent
  // scene once kept, or still in the match if the match ends early.
  int n = 0;
  for (Scene* s : app.LoadedScenes())
    for (SceneNode* zone : s->FindAllWithTag("zoneTT")) {
      s->Destroy(*zone);
      ++n;
    }
  return n;
}

}  // namespace isl
