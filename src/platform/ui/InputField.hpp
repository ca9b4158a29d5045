// A one-line text entry (the name prompt): a click focuses it, typed text is
// appended (up to the character limit), Backspace deletes, Return ends the
// edit, as does a press elsewhere. It shows its text (never as markup) on
// its text component, and the placeholder while empty.
#pragma once

#include <string>

#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"

namespace isl {

class InputField : public Selectable, public PointerClickHandler {
 public:
  ISL_CLONEABLE(InputField)
  void RemapRefs(const CloneMap& m) override {
    Selectable::RemapRefs(m);
    m.Remap(textComponent, placeholder, onValueChanged, onEndEdit, onSubmit);
  }
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  /// Code points; 0: no limit.
  int characterLimit = 0;
  Event<const std::string&> onValueChanged{"UI event handler"};
  Event<const std::string&> onEndEdit{"UI event handler"};
  /// Return pressed while focused (after the edit has ended); Escape only ends it.
  Event<const std::string&> onSubmit{"UI event handler"};

  const std::string& text() const { return text_; }
  /// Replaces the text (cut to the limit); handlers run when it changes.
  void set_text(const std::string& t);
  bool isFocused() const { return focused_; }
  void Focus();
  /// Ends the edit: unfocuses and runs the end-edit handlers.
  void EndEdit();

  /// Typed text and editing keys of one frame, from the UI's routing:
  /// `backspaces` deletions first, then the typed text (in which each '\b'
  /// deletes, in order), then Return (`submit`) or Escape (`cancel`).
  void ApplyTyping(const std::string& typed, int backspaces, bool submit, bool cancel = false);

  void OnPointerClick(PointerEventData& e) override;
  void DriveLayout() override;
  void OnEnable() override { focused_ = false; }  // a copy never starts with the keyboard
  void OnDisable() override;

 private:
  std::string Limited(const std::string& t) const;
  std::string text_;
  bool focused_ = false;
  double focusTime_ = 0;
};

}  // namespace isl
