// Shared fixtures for behaviour tests: an Application on a fresh temporary
// data folder, a scene to build into, and frame stepping.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/TouchControls.hpp"

namespace isl::test {

inline std::string MakeTempDir(const std::string& tag = "isl") {
  std::string tmpl = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
  std::string buf = tmpl;
  char* d = mkdtemp(buf.data());
  return d ? std::string(d) : tmpl;
}

struct TempDir {
  std::string path = MakeTempDir();
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

/// An application with a test scene registered as build index 0 ("test").
class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
    Log::SetEchoToStderr(false);
    AppConfig cfg;
    cfg.dataDir = dir.path;
    cfg.seed = 42;
    cfg.seeded = true;
    app = std::make_unique<Application>(cfg);
  }
  ~AppFixture() override {
    app.reset();
    Log::SetEchoToStderr(true);
  }
  /// Registers `build` as scene 0 and loads it now.
  Scene& LoadScene(std::function<void(Scene&)> build) {
    app->scenes().Register(0, "test", std::move(build));
    app->scenes().LoadSceneNow(0);
    return app->activeScene();
  }
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) app->Step(dt);
  }
  /// Steps until pred holds or maxFrames pass; returns whether it held.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      app->Step(dt);
    }
    return pred();
  }

  TempDir dir;
  LogCapture log;
  std::unique_ptr<Application> app;
};

}  // namespace isl::test
