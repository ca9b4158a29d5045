// ads.json on any text: never a crash, and every setting it yields lies in
// its range, with error texts capped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/services/AdsSettings.hpp"

namespace {
void CheckFormat(const isl::AdFormatSimulation& f) {
  isl::fuzz::Require(f.fillRate >= 0 && f.fillRate <= 1, "fill rate in range");
  isl::fuzz::Require(f.loadDelay >= 0 && f.loadDelay <= 3600, "load delay in range");
  isl::fuzz::Require(f.length >= 0 && f.length <= 3600, "length in range");
  isl::fuzz::Require(f.loadError.size() < 1000 && f.showError.size() < 1000, "errors capped");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  isl::fuzz::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  isl::AdsSettings s = isl::ParseAdsSettings(text, "ads.json");
  isl::fuzz::Require(s.initDelay >= 0 && s.initDelay <= 3600, "init delay in range");
  CheckFormat(s.banner);
  CheckFormat(s.interstitial);
  CheckFormat(s.rewarded);
  return 0;
}
