/*
 * Edits one line of text and tells the handlers about it. Focus and EndEdit keep focused_ and the
 * UI system's focus in step, ApplyTyping edits a copy of the text and hands it to set_text, and
 * DriveLayout copies the result to the text components.
 */
#include "platform/ui/InputField.hpp"

#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl {

std::string InputField::Limited(const std::string& t) const {
  std::string out;
  size_t n = 0;
  for (size_t i = 0; i < t.size();) {
    size_t start = i;
    uint32_t cp = NextCodePoint(t, i);
    if (cp < 32 || cp == 127) continue;  // control characters are not text
    // Counts code points, not bytes, so a multi-byte character is kept or dropped whole.
    if (characterLimit > 0 && n >= static_cast<size_t>(characterLimit)) break;
    out.append(t, start, i - start);
    ++n;
  }
  return out;
}

void InputField::set_text(const std::string& t) {
  std::string v = Limited(t);
  if (v == text_) return;
  text_ = std::move(v);
  onValueChanged.Invoke(text_);
}

void InputField::Focus() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  focusTime_ = app().time().unscaledTime();
  app().System<UiSystem>().SetFocus(this);
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the calls below, so an EndEdit made from a handler returns at once.
  focused_ = false;
  if (auto* ui = app().FindSystem<UiSystem>()) ui->SetFocus(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::ApplyTyping(const std::string& typed, int backspaces, bool submit, bool cancel) {
  if (!focused_) return;
  std::string t = text_;
  for (int i = 0; i < backspaces && !t.empty(); ++i) PopCodePoint(t);
  for (char c : typed) {
    if (c == '\b') {
      if (!t.empty()) PopCodePoint(t);
    } else {
      t += c;
    }
  }
  // Applied once after all the keys, so "ab" with typed "c\bd" becomes "abd" with a single change
  // event.
  set_text(t);
  if (submit || cancel) EndEdit();
  // After the edit has ended, so a handler may take the keyboard back.
  if (submit) onSubmit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
  Focus();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  EndEdit();
}

void InputField::DriveLayout() {
  Selectable::DriveLayout();
  if (Text* t = textComponent.get()) {
    t->supportRichText = false;
    t->text = text_;
    // A caret that blinks twice a second while focused.
    double since = app().time().unscaledTime() - focusTime_;
    // The caret shows in the first half of each second: at 1.3 s the remainder is 0.3, at 1.7 s it
    // is hidden.
    if (focused_ && std::fmod(since, 1.0) < 0.5) t->text += "|";
  }
  if (Text* p = placeholder.get()) p->tint.a = text_.empty() && !focused_ ? 1.0f : 0.0f;
}

}  // namespace isl
