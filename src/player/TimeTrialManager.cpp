/*
 * Times one run at a time: StartTimer notes the start, Update shows the elapsed time while the
 * clock runs, and EndTimer takes the result and stores it if it beats the best. A best time of 0
 * means that none exists yet, both when loading and when comparing.
 */
#include "player/TimeTrialManager.hpp"

#include <cmath>
#include <cstdio>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/ui/Text.hpp"

namespace isl {

std::string TimeTrialManager::FormatN2(double seconds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(seconds));
  std::string digits(buf);
  size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot), out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: in "1234" that is before the 2,
    // giving "1,234".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  // A tiny negative such as -0.001 rounds to "0.00" and loses its sign.
  bool negative = seconds < 0 && digits != "0.00";
  return (negative ? "-" : "") + out + digits.substr(dot);
}

void TimeTrialManager::FindLabels() {
  if (!bestTimeLabel)
    if (SceneNode* n = node().Find("Best")) bestTimeLabel = n->GetComponentInChildren<Text>(true);
  if (!currentTimeLabel)
    if (SceneNode* n = node().Find("Current"))
      currentTimeLabel = n->GetComponentInChildren<Text>(true);
}

void TimeTrialManager::Start() {
  FindLabels();
  player = app().FindWithTag("Player");
  PreferenceStore& prefs = app().prefs();
  if (prefs.HasKey(kBestTimeKey)) {
    // Checked before it is formatted below: FormatN2 splits at the decimal point, which infinity
    // and NaN do not have.
    bestTime_ = prefs.GetFloat(kBestTimeKey);
    // A negative or broken value is no time at all: the next run replaces it.
    if (!(bestTime_ > 0) || !std::isfinite(bestTime_)) {
      Log::Warning("Time trial: ignoring the stored best time " + std::to_string(bestTime_));
      bestTime_ = 0;
    }
  }
  if (Text* best = bestTimeLabel.get()) best->text = bestTime_ > 0 ? FormatN2(bestTime_) : "";
  if (Text* cur = currentTimeLabel.get()) {
    cur->text = "0.00";
    cur->node().SetActive(false);
  }
}

void TimeTrialManager::Update() {
  if (!isTimerRunning) return;
  if (Text* cur = currentTimeLabel.get()) cur->text = FormatN2(app().time().time() - startTime);
}

// Calling this during a run restarts the clock from zero.
void TimeTrialManager::StartTimer() {
  FindLabels();
  isTimerRunning = true;
  startTime = app().time().time();
  if (Text* cur = currentTimeLabel.get()) {
    cur->text = "0.00";
    cur->node().SetActive(true);
  }
}

void TimeTrialManager::EndTimer() {
  // Without a start there is no run to time.
  if (!isTimerRunning) return;
  // The subtraction is done in double and only the result is narrowed to float.
  totalTime_ = static_cast<float>(app().time().time() - startTime);
  isTimerRunning = false;
  startTime = 0;
  Log::Message("Time trial: finished in " + FormatN2(totalTime_) + " s");
  // An equal time does not replace the best; a slower run only updates totalTime_ and the log.
  if (bestTime_ == 0 || totalTime_ < bestTime_) {
    bestTime_ = totalTime_;
    std::string shown = FormatN2(bestTime_);
    if (Text* best = bestTimeLabel.get()) best->text = shown;
    // The clock has stopped, so Update will not overwrite this text.
    if (Text* cur = currentTimeLabel.get()) cur->text = shown;
    app().prefs().SetFloat(kBestTimeKey, bestTime_);
    app().prefs().Flush();
  }
}

}  // namespace isl
