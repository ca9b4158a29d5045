// The desktop's keyboard and mouse mapped into the touch controls' names,
// so game code reads one set of axes and buttons on every device. The whole
// mapping is the one table returned by Bindings() (the README shows it).
// Presses that begin on a UI widget stay with the UI (a click on a menu
// button does not fire), and keys are left alone while a text field has
// the keyboard.
#pragma once

#include <string>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/input/TouchControls.hpp"

namespace isl {

class Application;
class RawInput;

struct KeyBinding {
  enum class Device { Key, MouseLeft, MouseRight, Wheel, MouseMotionX, MouseMotionY };
  Device device;
  std::string key;      // RawInput key name for Device::Key
  std::string control;  // axis or button name
  float value = 1;      // axis: the value while held (or the scale of motion); button: unused
  bool isAxis = false;
};

class DesktopKeyMap : public RuntimeSystem, public InputSource {
 public:
  explicit DesktopKeyMap(Application& app);
  ~DesktopKeyMap() override;

  static const std::vector<KeyBinding>& Bindings();

  void Sample(InputFrame& frame, int frameCount) override;

 private:
  Application& app_;
  RawInput& raw_;
};

}  // namespace isl
