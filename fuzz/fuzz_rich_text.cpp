// The label markup parser on any text: never a crash, the runs hold no more
// than the text, and text without markup characters comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/ui/RichText.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<isl::TextRun> runs = isl::ParseRichText(text, isl::Color::White(), size % 2 == 1);
  size_t total = 0;
  for (const isl::TextRun& r : runs) total += r.text.size();
  isl::fuzz::Require(total <= text.size(), "the runs hold no more than the text");
  if (text.find('<') == std::string_view::npos)
    isl::fuzz::Require(isl::StripRichText(text) == text, "plain text comes back unchanged");
  isl::CodePointCount(text);
  std::string s(text);
  while (!s.empty()) isl::PopCodePoint(s);
  return 0;
}
