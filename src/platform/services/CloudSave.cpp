/*
 * Turns cloud values into text and back. CloudItem::From stores the text next to its kind, and the
 * two parsers accept a text only if they consume all of it. The charconv functions ignore the
 * locale, so a decimal comma cannot get into stored data.
 */
#include "platform/services/CloudSave.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace isl {

std::string CloudValueText(const CloudValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  // Far longer than any int32_t or shortest-form float, so the conversion cannot run out of room.
  char buf[64];
  std::to_chars_result r;
  if (auto* i = std::get_if<int32_t>(&v))
    r = std::to_chars(buf, buf + sizeof buf, *i);
  else
    r = std::to_chars(buf, buf + sizeof buf, std::get<float>(v));
  return std::string(buf, r.ptr);
}

CloudItem CloudItem::From(const CloudValue& v) {
  Kind k = std::holds_alternative<std::string>(v) ? Kind::String
           : std::holds_alternative<int32_t>(v)   ? Kind::Int
                                                  : Kind::Float;
  return CloudItem(k, CloudValueText(v));
}

std::optional<std::string> CloudItem::AsString() const {
  if (kind_ != Kind::String) return std::nullopt;
  return text_;
}

std::optional<int32_t> ParseCloudInt(const std::string& text) {
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars takes '-' only; one sign at most ("+-5" is not a number).
  if (b != e && *b == '+' && b + 1 != e && b[1] != '-') ++b;
  int32_t v = 0;
  auto r = std::from_chars(b, e, v);
  // "12x" stops before the end and "2147483648" sets an out-of-range error, so both give nullopt.
  if (b == e || r.ec != std::errc() || r.ptr != e) return std::nullopt;
  return v;
}

std::optional<float> ParseCloudFloat(const std::string& text) {
  const char* b = text.data();
  const char* e = b + text.size();
  // "+1.5" loses its plus and parses, while "+-1.5" keeps it and is refused by from_chars.
  if (b != e && *b == '+' && b + 1 != e && b[1] != '-') ++b;
  float v = 0;
  auto r = std::from_chars(b, e, v);
  if (b == e || r.ec != std::errc() || r.ptr != e || std::isnan(v)) return std::nullopt;
  return v;
}

}  // namespace isl
