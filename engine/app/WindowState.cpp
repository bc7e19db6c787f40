#include "engine/app/WindowState.h"

namespace eng {

void WindowState::apply(Change change) {
  switch (change) {
    case Change::Shown:
      shown_ = true;
      break;
    case Change::Hidden:
      shown_ = false;
      break;
    case Change::Minimized:
      minimized_ = true;
      break;
    case Change::Restored:
      minimized_ = false;
      break;
    case Change::FocusGained:
      focused_ = true;
      break;
    case Change::FocusLost:
      focused_ = false;
      break;
    case Change::EnteredBackground:
      background_ = true;
      break;
    case Change::EnteredForeground:
      background_ = false;
      break;
  }
}

}  // namespace eng
