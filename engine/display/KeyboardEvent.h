#pragma once
// "keyDown" / "keyUp": dispatched by the stage to its own listeners (application level), never
// down the tree. A listener that handles a key calls preventDefault() to consume it.
#include <cstdint>

#include "engine/display/Event.h"

namespace eng {

namespace key {
// The platform's back key (Android back; Escape on desktop arrives as this code).
inline constexpr std::uint32_t BACK = 16777238;
inline constexpr std::uint32_t BACKSPACE = 8;
inline constexpr std::uint32_t ENTER = 13;
inline constexpr std::uint32_t ESCAPE = 27;  // never delivered: the platform turns it into BACK
inline constexpr std::uint32_t SPACE = 32;
}  // namespace key

class KeyboardEvent : public Event {
 public:
  KeyboardEvent(const char* type, std::uint32_t keyCode, std::uint32_t charCode = 0)
      : Event(type), keyCode_(keyCode), charCode_(charCode) {}

  std::uint32_t keyCode() const { return keyCode_; }
  std::uint32_t charCode() const { return charCode_; }

  // Cancels the platform's default action (on the back key: leaving the application).
  void preventDefault() { defaultPrevented_ = true; }
  bool isDefaultPrevented() const { return defaultPrevented_; }

 private:
  std::uint32_t keyCode_;
  std::uint32_t charCode_;
  bool defaultPrevented_ = false;
};

}  // namespace eng
