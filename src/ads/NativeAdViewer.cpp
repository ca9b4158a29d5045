/*
 * Switches Main off at start and on at every update.
 */
#include "ads/NativeAdViewer.hpp"

namespace isl {

void NativeAdViewer::Start() {
  if (Main) Main->SetActive(false);
}

void NativeAdViewer::Update() {
  if (Main) Main->SetActive(true);
}

}  // namespace isl
