#pragma once
// The shared look of the interface: buttons with labels, ribbons, header strips, word art, badges.
#include <functional>
#include <string>

#include "core/Text.h"

namespace gen::ui {

using IconFn = std::function<void(cairo_t*, double cx, double cy, double s)>;

// A w x h picture drawn by draw, with the icons' soft drop shadow unless shadow is false.
Surface drawn(int w, int h, const std::function<void(cairo_t*)>& draw, bool shadow = true);

// Palette of the game.
namespace pal {
inline const Color green = Color::hex(0x3CC451);
inline const Color red = Color::hex(0xFF5A5F);
inline const Color orange = Color::hex(0xFF9A1F);
inline const Color blue = Color::hex(0x3A9BF5);
inline const Color violet = Color::hex(0x8E5CF0);
inline const Color pink = Color::hex(0xFF5FA8);
inline const Color yellow = Color::hex(0xFFC83A);
inline const Color grey = Color::hex(0xA8AEBB);
inline const Color facebook = Color::hex(0x4267B2);
inline const Color sky = Color::hex(0x38B6F0);
}  // namespace pal

// A glossy pill button of exactly w x h with a label (and an optional icon left of it).
Surface pillButton(int w, int h, const std::string& label, const Color& base,
                   const IconFn& icon = nullptr, double fontSize = 0, double radius = -1);
// A round glossy button with an icon.
Surface roundButton(int size, const Color& base, const IconFn& icon, const std::string& label = "");
// A soft shadow blob for under a button of w x h.
Surface buttonShadow(int w, int h);
// A ribbon banner with a label.
Surface ribbon(int w, int h, const std::string& label, const Color& base);
// Pieces of a header strip (68 high): left cap, middle piece, right cap.
Surface headerPiece(int w, int h, const Color& base,
                    int which);  // which: -1 left, 0 middle, 1 right
// A header label: white outlined text (with an optional icon) on transparent ground.
Surface headerLabel(int w, int h, const std::string& text, const IconFn& icon = nullptr,
                    const Color& outline = Color::hex(0x9A4A00));
// Big bouncy word art for announcements.
struct WordStyle {
  Color top, bottom, outline, outer = Color{1, 1, 1, 1};
  double outlineWidth = 7, outerWidth = 6;
  double size = 120;
};
Surface wordArt(int w, int h, const std::string& text, const WordStyle& st);
// A round badge with a number or short text.
Surface badge(int size, const Color& base, const std::string& text);
// Draws a label in the button style centred on (cx, cy).
void buttonLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 const Color& base, double maxWidth);

}  // namespace gen::ui
