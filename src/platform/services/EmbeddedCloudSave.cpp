/*
 * Plays the cloud server with a local store. Asynchronous calls copy their failure flag, then do
 * their work inside Impl::Later once the latency has passed. Callers initialise, then sign in,
 * then save or load, because the later steps check state that the earlier ones set. Pending work
 * shares ownership of Impl, so it can finish after the EmbeddedCloudSave is destroyed.
 * StoredItems, Store and DeviceAccount go straight to the store, without delay, failure flags or
 * sign-in.
 */
#include "platform/services/EmbeddedCloudSave.hpp"

#include <exception>
#include <memory>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/EmbeddedCloudStore.hpp"

namespace isl {

struct EmbeddedCloudSave::Impl {
  Application* app;
  EmbeddedCloudSettings settings;
  std::unique_ptr<EmbeddedCloudStore> store;
  // Set once the store has opened; sign-in is refused until then.
  bool initialized = false;
  std::string signedIn;  // account id once signed in this run

  /// Runs `work` after the latency. Whatever it throws fails the future
  /// instead of leaving its caller waiting for ever.
  template <class T, class F>
  Future<T> Later(F&& work) {
    // The lambda keeps a copy of this future and completes it for the caller. The latency is read
    // now, so calls can overtake each other: a load made with latency 0 right after a save with
    // 0.15 can finish first and miss that write.
    Future<T> f;
    app->PostAfter(settings.latency, [f, work = std::forward<F>(work)]() mutable {
      try {
        f.Set(work());
      } catch (const std::exception& e) {
        f.Fail(std::string("cloud operation failed: ") + e.what());
      } catch (...) {
        f.Fail("cloud operation failed");
      }
    });
    return f;
  }
};

EmbeddedCloudSave::EmbeddedCloudSave(Application& app, EmbeddedCloudSettings settings,
                                     std::string path)
    : impl_(std::make_shared<Impl>()) {
  impl_->app = &app;
  impl_->settings = std::move(settings);
  impl_->store = std::make_unique<EmbeddedCloudStore>(path.empty() ? app.dataDir() + "/cloud.sqlite"
                                                                   : std::move(path));
}

EmbeddedCloudSave::~EmbeddedCloudSave() = default;

EmbeddedCloudSettings& EmbeddedCloudSave::settings() {
  return impl_->settings;
}
const std::string& EmbeddedCloudSave::path() const {
  return impl_->store->path();
}

Future<Status> EmbeddedCloudSave::InitializeAsync() {
  // Copied at the call, so a test can set the flag, call, and clear it at once; this call still
  // fails.
  bool fail = impl_->settings.failInitialize;
  return impl_->Later<Status>([impl = impl_, fail] {
    // Failing before Open leaves initialized false, so a sign-in that follows is refused as well.
    if (fail) return Status::Fail("cloud services could not be initialised");
    if (!impl->store->Open())
      return Status::Fail("cloud store unavailable: " + impl->store->error());
    impl->initialized = true;
    return Status::Ok();
  });
}

bool EmbeddedCloudSave::IsSignedIn() const {
  return !impl_->signedIn.empty();
}

Future<Status> EmbeddedCloudSave::SignInAnonymouslyAsync() {
  bool fail = impl_->settings.failSignIn;
  return impl_->Later<Status>([impl = impl_, fail] {
    // Checked on completion, not at the call, so a sign-in requested while initialisation is
    // pending succeeds if that finishes first.
    if (!impl->initialized)
      return Status::Fail("sign-in before the cloud services were initialised");
    if (fail) return Status::Fail("anonymous sign-in was refused");
    std::string error;
    std::string id = impl->store->EnsureAccount(error);
    // An empty id means failure, with the reason in error. signedIn keeps its earlier value, so
    // IsSignedIn does not change.
    if (id.empty()) return Status::Fail(error);
    impl->signedIn = id;
    return Status::Ok();
  });
}

std::string EmbeddedCloudSave::PlayerId() const {
  return impl_->signedIn;
}

Future<Status> EmbeddedCloudSave::SaveAsync(CloudData data) {
  bool fail = impl_->settings.failSave;
  return impl_->Later<Status>([impl = impl_, fail, data = std::move(data)] {
    // The sign-in check comes before the failure flag, so a caller who is not signed in gets this
    // message even when failSave is set.
    if (impl->signedIn.empty()) return Status::Fail("cloud save without a signed-in player");
    if (fail) return Status::Fail("cloud save was refused");
    return impl->store->Write(impl->signedIn, data);
  });
}

Future<CloudLoadResult> EmbeddedCloudSave::LoadAsync(std::set<std::string> keys) {
  bool fail = impl_->settings.failLoad;
  std::set<std::string> corrupt = impl_->settings.corruptKeys;
  return impl_->Later<CloudLoadResult>(
      [impl = impl_, fail, keys = std::move(keys), corrupt = std::move(corrupt)] {
        CloudLoadResult r;
        if (impl->signedIn.empty()) {
          r.status = Status::Fail("cloud load without a signed-in player");
          return r;
        }
        if (fail) {
          r.status = Status::Fail("cloud load was refused");
          return r;
        }
        // The result is replaced whole, so the store's own status reaches the caller.
        r = impl->store->Read(impl->signedIn, &keys);
        // Corruption replaces items that were found. A corrupt key with nothing stored stays
        // absent from the result.
        for (auto& [key, item] : r.items)
          if (corrupt.count(key)) item = CloudItem(CloudItem::Kind::Unreadable, "\x7f{damaged");
        return r;
      });
}

std::map<std::string, CloudItem> EmbeddedCloudSave::StoredItems() const {
  std::string account = impl_->store->DeviceAccount();
  if (account.empty()) return {};
  // A null key set asks for every item, where LoadAsync passes a filter.
  return impl_->store->Read(account, nullptr).items;
}

// Writes to the device's account whether or not anyone is signed in, and leaves signedIn alone, so
// a later save still needs a sign-in.
bool EmbeddedCloudSave::Store(const CloudData& data) {
  std::string error;
  std::string account = impl_->store->EnsureAccount(error);
  if (account.empty()) {
    Log::Error("cloud store: " + error);
    return false;
  }
  Status st = impl_->store->Write(account, data);
  if (!st.ok) Log::Error("cloud store: " + st.message);
  return st.ok;
}

std::string EmbeddedCloudSave::DeviceAccount() const {
  return impl_->store->DeviceAccount();
}

}  // namespace isl
