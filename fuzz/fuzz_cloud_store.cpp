// The embedded cloud's store opening whatever file it finds: never a crash or
// an exception, and an account it accepts can be read and written.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzSupport.hpp"
#include "platform/services/EmbeddedCloudStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = isl::fuzz::ScratchDir() + "/cloud.sqlite";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  isl::EmbeddedCloudStore store(path);
  if (!store.Open()) return 0;
  std::string account = store.DeviceAccount();
  store.Read(account, nullptr);
  std::string error;
  account = store.EnsureAccount(error);
  if (account.empty()) return 0;
  isl::CloudLoadResult all = store.Read(account, nullptr);
  for (const auto& [key, item] : all.items) {
    item.AsString();
    isl::ParseCloudInt(item.Text());
    isl::ParseCloudFloat(item.Text());
  }
  if (store.Write(account, {{"Coin", int32_t{5}}}).ok) {
    isl::CloudLoadResult back = store.Read(account, nullptr);
    isl::fuzz::Require(!back.status.ok || back.items.at("Coin").Text() == "5",
                       "a written item reads back");
  }
  return 0;
}
