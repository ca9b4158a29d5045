/*
 * Saves a render target as a PNG in one routine: wait for the end of the frame, read the pixels
 * back, encode them and put the file in place. A step that fails logs one warning and ends the
 * routine, so an earlier snapshot is left as it was.
 */
#include "maps/CaptureMap.hpp"

#include <cstdio>
#include <filesystem>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Renderer.hpp"

namespace isl {

std::string CaptureMap::SnapshotPath() const {
  return app().dataDir() + "/MiniMap.png";
}

namespace {
// Replaces `path` whole or not at all: a reader never sees half a PNG.
bool WriteReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  // The temporary file lies beside the target, which keeps the rename within one folder.
  std::string tmp = path + ".tmp";
  if (Status w = WriteFileBytes(tmp, bytes); !w.ok) {
    why = w.message;
    std::remove(tmp.c_str());
    return false;
  }
  // With an error code, rename reports a failure here and does not throw into the routine.
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    why = "cannot replace " + path + ": " + ec.message();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
}  // namespace

TimedRoutine CaptureMap::Capture() {
  // The wait lets the frame be drawn before its pixels are read.
  co_await EndOfFrame();
  if (!rt || !rt->isRenderTarget()) {
    Log::Warning("MiniMap not saved: no render texture is set on '" + node().Path() + "'");
    co_return;
  }
  Texture image(rt->width(), rt->height());
  Status read = app().System<Renderer>().ReadPixels(*rt, image);
  if (!read.ok) {
    Log::Warning("MiniMap not saved: " + read.message);
    co_return;
  }
  std::vector<uint8_t> png = EncodePNG(image, false);
  if (png.empty()) {
    Log::Warning("MiniMap not saved: the snapshot could not be encoded as PNG");
    co_return;
  }
  std::string path = SnapshotPath();
  std::string why;
  if (!WriteReplacing(path, png, why)) {
    Log::Warning("MiniMap not saved: " + why);
    co_return;
  }
  Log::Message("✔ MiniMap Saved At: " + path);
}

}  // namespace isl
