#include "platform/services/AdsSettings.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.hpp"

namespace isl {

namespace {

using nlohmann::json;

/// Log lines quote at most this much of what a file holds.
constexpr size_t kMaxQuoted = 200;

/// `text` cut to about `max` bytes on a character boundary, marked when cut.
std::string Capped(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

/// Line and column (1-based) of byte `offset` in `text`.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return {line, offset - lineStart + 1};
}

/// The parser's reason without its exception prefix and position, which the
/// caller gives in its own words.
std::string ParseReason(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    size_t end = what.find("] ");
    if (end != std::string::npos) what = what.substr(end + 2);
  }
  if (what.rfind("parse error", 0) == 0) {
    size_t colon = what.find(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
  }
  return Capped(what, kMaxQuoted);
}

/// Builds the document like the library's own parser, and keeps where and
/// why parsing stopped (number overflows included, which the library
/// reports without a position).
class PositionedSax {
 public:
  explicit PositionedSax(json& root) : dom_(root, /*allow_exceptions=*/false) {}
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) {
    return dom_.number_float(v, s);
  }
  bool string(std::string& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(std::string& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception& ex) {
    failed = true;
    // The parser counts the bytes it read, the offending one included.
    this->position = position > 0 ? position - 1 : 0;
    reason = ParseReason(ex.what());
    return false;
  }

  bool failed = false;
  std::size_t position = 0;  // byte offset where it stopped
  std::string reason;

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
};

class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}

  void Text(const json& obj, const char* key, const std::string& where, std::string& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_string()) return Bad(where + key, "text");
    const std::string& v = it->get_ref<const std::string&>();
    // These texts end up in log lines; a huge one is cut, not logged whole.
    constexpr size_t kMaxText = 500;
    if (v.size() > kMaxText) {
      Log::Warning("ads settings: '" + where + key + "' in " + path_ + " is " +
                   std::to_string(v.size()) + " bytes long; using its first " +
                   std::to_string(kMaxText));
      out = Capped(v, kMaxText);
      return;
    }
    out = v;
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
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  if (in) buf << in.rdbuf();
  if (!in || in.bad()) {
    Log::Error("ads settings: cannot read " + path + "; using the built-in settings");
    return {};
  }
  return ParseAdsSettings(buf.str(), path);
}

AdsSettings ParseAdsSettings(std::string_view text, const std::string& path) {
  AdsSettings s;
  json root;
  PositionedSax sax(root);
  // Comments allowed: people annotate the file they edit by hand.
  json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, /*strict=*/true,
                  /*ignore_comments=*/true);
  if (sax.failed) {
    auto [line, column] = LineAndColumn(text, sax.position);
    Log::Error("ads settings: " + path + " is not valid JSON at line " + std::to_string(line) +
               ", column " + std::to_string(column) + " (" + sax.reason +
               "); using the built-in settings (the file is left as it is)");
    return s;
  }
  if (!root.is_object()) {
    Log::Error("ads settings: " + path + " holds " + root.type_name() +
               ", not a JSON object; using the built-in settings (the file is left as it is)");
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
