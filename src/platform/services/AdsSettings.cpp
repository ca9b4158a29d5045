#include "platform/services/AdsSettings.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.hpp"

namespace isl {

namespace {

using nlohmann::json;

class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}

  void Text(const json& obj, const char* key, const std::string& where, std::string& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_string()) return Bad(where + key, "text");
    out = it->get<std::string>();
  }

  /// A number in [lo, hi].
  void Number(const json& obj, const char* key, const std::string& where, float lo, float hi,
              float& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number()) return Bad(where + key, "a number");
    double v = it->get<double>();
    if (!(v >= lo && v <= hi)) {
      std::ostringstream range;
      range << "a number from " << lo << " to " << hi;
      return Bad(where + key, range.str());
    }
    out = static_cast<float>(v);
  }

  void Format(const json& root, const char* key, AdFormatSimulation& f, bool fullScreen) const {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (!it->is_object()) return Bad(key, "an object");
    std::string where = std::string(key) + ".";
    constexpr float kMaxSeconds = 3600;
    Number(*it, "loadDelay", where, 0, kMaxSeconds, f.loadDelay);
    Number(*it, "fillRate", where, 0, 1, f.fillRate);
    Text(*it, "loadError", where, f.loadError);
    if (!fullScreen) return;
    Text(*it, "showError", where, f.showError);
    Number(*it, "length", where, 0, kMaxSeconds, f.length);
    Number(*it, "closeAfter", where, 0, kMaxSeconds, f.closeAfter);
  }

 private:
  void Bad(const std::string& key, const std::string& kind) const {
    Log::Warning("ads settings: '" + key + "' in " + path_ + " must be " + kind +
                 "; using its default");
  }
  std::string path_;
};

}  // namespace

std::string AdsSettingsPath(const std::string& dataDir) {
  return dataDir + "/ads.json";
}

AdsSettings LoadAdsSettings(const std::string& path) {
  AdsSettings s;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return s;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  if (in) buf << in.rdbuf();
  if (!in || in.bad()) {
    Log::Error("ads settings: cannot read " + path + "; using the built-in settings");
    return s;
  }
  // Comments allowed: people annotate the file they edit by hand.
  json root = json::parse(buf.str(), nullptr, /*allow_exceptions=*/false,
                          /*ignore_comments=*/true);
  if (root.is_discarded() || !root.is_object()) {
    Log::Error("ads settings: " + path +
               " is not a JSON object; using the built-in settings (the file is left as it is)");
    return s;
  }
  Reader r(path);
  r.Text(root, "appId", "", s.appId);
  r.Text(root, "bannerId", "", s.bannerId);
  r.Text(root, "interstitialId", "", s.interstitialId);
  r.Text(root, "rewardVideoId", "", s.rewardVideoId);
  r.Number(root, "initDelay", "", 0, 3600, s.initDelay);
  r.Format(root, "banner", s.banner, false);
  r.Format(root, "interstitial", s.interstitial, true);
  r.Format(root, "rewarded", s.rewarded, true);
  return s;
}

}  // namespace isl
