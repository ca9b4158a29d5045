#include "lobby/RateMore.hpp"

#include "lobby/StoreLinks.hpp"
#include "platform/app/Application.hpp"
#include "platform/app/OpenLink.hpp"

namespace isl {

namespace {
// Read at each press, so an edited settings file counts without a restart.
StoreLinks Links(Application& app) {
  return LoadStoreLinks(StoreLinksPath(app.dataDir()));
}
}  // namespace

void RateMore::Awake() {
  DefineOperation("Rate", [this] { Rate(); });
  DefineOperation("More", [this] { More(); });
  DefineOperation("Feedback", [this] { Feedback(); });
}

void RateMore::Rate() {
  app().System<LinkOpener>().Open(Links(app()).rate);
}
void RateMore::More() {
  app().System<LinkOpener>().Open(Links(app()).more);
}
void RateMore::Feedback() {
  app().System<LinkOpener>().Open(Links(app()).feedback);
}

}  // namespace isl
