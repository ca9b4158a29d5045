// RateMore: the lobby's three link buttons. Each operation is one request to
// open a link (the links are settings, see StoreLinks); nothing else happens
// and no result is read.
#pragma once

#include "platform/scene/Behaviour.hpp"

namespace isl {

class RateMore : public Behaviour {
 public:
  ISL_CLONEABLE(RateMore)
  void Awake() override;
  /// The game's store listing.
  void Rate();
  /// The maker's developer page.
  void More();
  /// A mail to the maker's support mailbox.
  void Feedback();
};

}  // namespace isl
