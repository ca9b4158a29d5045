// NameSetupUI: the lobby's name prompt. On its first frame it shows the panel
// when the store holds no player name; its confirm step stores a name of at
// least 3 characters through the profile store and closes the prompt.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/InputField.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

class NameSetupUI : public Behaviour {
 public:
  ISL_CLONEABLE(NameSetupUI)
  void RemapRefs(const CloneMap& m) override { m.Remap(nameInput, panel, saveData); }
  Ref<InputField> nameInput;
  Ref<SceneNode> panel;
  Ref<SavePlayerData> saveData;

  /// Names shorter than this (in 16-bit text units) are not taken.
  static constexpr int kMinNameLength = 3;

  void Awake() override;
  void Start() override;
  /// Called by the prompt's confirm button: takes the input field's text.
  void ConfirmName();
  /// The confirm step for this text; returns whether the name was taken.
  bool ConfirmName(const std::string& text);
};

/// Length of UTF-8 text in UTF-16 code units (characters past U+FFFF count
/// two); a byte that is not valid UTF-8 counts one.
int Utf16Length(std::string_view utf8);

}  // namespace isl
