// Cloud value parsing: whatever text a cloud item holds, a parsed number is a
// real value (never NaN) whose own text form reads back as the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/services/CloudSave.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto i = isl::ParseCloudInt(text))
    isl::fuzz::Require(isl::ParseCloudInt(isl::CloudValueText(*i)) == *i, "an int reads back");
  if (auto f = isl::ParseCloudFloat(text)) {
    isl::fuzz::Require(!std::isnan(*f), "no NaN");
    isl::fuzz::Require(isl::ParseCloudFloat(isl::CloudValueText(*f)) == *f, "a float reads back");
  }
  isl::CloudItem item(isl::CloudItem::Kind::String, text);
  isl::fuzz::Require(item.AsString() == text, "a string item is its text");
  return 0;
}
