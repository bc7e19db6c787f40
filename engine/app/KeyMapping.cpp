#include "engine/app/KeyMapping.h"

#include <SDL_keycode.h>

#include "engine/display/KeyboardEvent.h"

namespace eng {

std::uint32_t keyCodeFromSdl(std::int32_t k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return key::BACK;
    case SDLK_BACKSPACE:
      return key::BACKSPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return key::ENTER;
    case SDLK_SPACE:
      return key::SPACE;
    case SDLK_TAB:
      return 9;
    case SDLK_DELETE:
      return 46;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    default:
      break;
  }
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<std::uint32_t>(k - SDLK_a + 'A');
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<std::uint32_t>(112 + (k - SDLK_F1));
  return static_cast<std::uint32_t>(k);
}

std::uint32_t charCodeFromSdl(std::int32_t k, bool shift) {
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return 13;
  if (k == SDLK_BACKSPACE) return 8;
  if (k < 32 || k > 126) return 0;
  if (k >= 'a' && k <= 'z' && shift) return static_cast<std::uint32_t>(k - 'a' + 'A');
  return static_cast<std::uint32_t>(k);
}

}  // namespace eng
