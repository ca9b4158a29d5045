// The preference store loading whatever file it finds: it must never crash,
// and whatever it accepts must read, write and reload consistently.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzSupport.hpp"
#include "platform/storage/PreferenceStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = isl::fuzz::ScratchDir() + "/prefs.sqlite";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  bool flushed = false;
  {
    isl::PreferenceStore p(path);
    for (const std::string& key : p.Keys()) {
      p.GetInt(key);
      p.GetFloat(key);
      p.GetString(key);
    }
    p.SetInt("Coin", 7);
    p.SetString("PlayerName", "fuzz");
    flushed = p.Flush();
  }
  isl::PreferenceStore again(path);
  isl::fuzz::Require(
      !flushed || (again.GetInt("Coin", -1) == 7 && again.GetString("PlayerName") == "fuzz"),
      "a flushed value reads back");
  return 0;
}
