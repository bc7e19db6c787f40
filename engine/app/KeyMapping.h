#pragma once
// SDL key codes to the application's key codes: the back key (Escape on desktop, Android's
// back) is 16777238, Backspace 8, letters their capital ASCII codes, digits, Enter, Space, Tab,
// Delete, arrows and F1-F12 the usual codes of the key-event convention the game follows
// (37-40 arrows, 46 Delete, 112-123 F1-F12); any other key its SDL key code.
#include <cstdint>

namespace eng {

std::uint32_t keyCodeFromSdl(std::int32_t sdlKeycode);
// The character a key press types when it is plain ASCII, else 0.
std::uint32_t charCodeFromSdl(std::int32_t sdlKeycode, bool shift);

}  // namespace eng
