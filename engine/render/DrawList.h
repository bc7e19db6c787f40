#pragma once
// The draws of one frame, as the painter hands them to its back-ends (SdlBackend.h for SDL's
// renderer, DirectBackend.h for the window's own pixels), and the hiding pass over them.
//
// On SDL's software renderer the draws of a window frame wait in a DrawList until the frame
// ends; then hideCovered leaves out of every draw what later opaque draws cover, and cuts the
// opaque core of a blended picture apart so that it can be copied without blending. What shows
// is the same as drawing the list one draw after the other.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geom/Rect.h"
#include "engine/render/SoftwareBlend.h"

struct SDL_Texture;

namespace eng {

class TextureData;
struct TextureMods;

// Whole target pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  long area() const { return empty() ? 0 : long(w) * long(h); }
  bool operator==(const PixelRect&) const = default;
  // `r` (whole pixels, relative to this one) in the same space as this one.
  PixelRect part(const Rect& r) const {
    return {x + int(r.x), y + int(r.y), int(r.width), int(r.height)};
  }
  // The whole pixels the box (l, t) - (r, b) touches.
  static PixelRect around(float l, float t, float r, float b);
  // The common part (empty, at zero size, when there is none).
  static PixelRect intersect(const PixelRect& a, const PixelRect& b);
  bool contains(const PixelRect& inner) const {
    return inner.x >= x && inner.y >= y && inner.right() <= right() && inner.bottom() <= bottom();
  }
};

// How a picture is sampled when it is scaled (the values of SDL_ScaleMode).
enum class Sampling : std::int8_t { Unchanged = -1, Nearest = 0, Linear = 1 };

// One draw.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): `quad` is left unset on purpose (below)
struct DrawCommand {
  enum class Kind : std::uint8_t {
    Clear,     // the whole target in an opaque colour (r, g, b); ignores the clip
    Copy,      // `src` of the texture onto `dst`
    CopyEx,    // the same, mirrored (flipX, flipY)
    Geometry,  // a quad (`quad`) drawn as two triangles
    Fill,      // a solid rectangle `dst`
  };
  Kind kind = Kind::Copy;
  bool blend = true;
  bool split = false;   // an unscaled copy: parts of it can be drawn alone
  bool whole = true;    // after the hiding pass: drawn as one (else its parts, maybe none)
  bool direct = false;  // drawn by the painter itself into the window's pixels
  bool flipX = false, flipY = false;
  Sampling sampling = Sampling::Unchanged;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;  // tint or colour, and alpha
  // What it draws: the picture (and its version, or a copy's or a stretch's own identity) that
  // tells two frames' draws apart (Damage.h); 0 when unknown (never the same as another).
  std::uint64_t content = 0;
  SDL_Texture* texture = nullptr;
  TextureMods* mods = nullptr;  // of `texture`
  TextureData* data = nullptr;  // the texture's data, when its changes must wait for this draw
  PixelRect src;                // in the texture's pixels
  Rect dst;                     // target pixels
  // Geometry only, left unset for the other kinds (a draw sets it or never reads it): the
  // corners in target pixels (top-left, top-right, bottom-left, bottom-right) and the texture
  // coordinates u0..u1, v0..v1.
  struct Quad {
    float x[4], y[4];
    float u0, v0, u1, v1;
  } quad;
  PixelRect at;                        // the whole pixels it covers, before the clip
  PixelRect core;                      // opaque part of `at` (target pixels), may be empty
  PixelRect seen;                      // what of `at` the clip leaves (after the hiding pass)
  Rect clip;                           // target pixels
  blend::Source source;                // the picture's pixels (direct draws), `src` within them
  blend::Mapping map;                  // or a turned picture's texels and map (direct draws)
  std::uint32_t first = 0, count = 0;  // its parts (after the hiding pass)
};

// A piece of a draw that still shows after the hiding pass.
struct DrawPart {
  PixelRect rect;
  bool opaque = false;  // inside the opaque core: copied without blending
};

// How far the hiding pass cuts draws up: pieces smaller than these are not worth a draw call
// of their own.
inline constexpr long kMinHiderArea = 1024;
inline constexpr std::size_t kMaxParts = 48;
inline constexpr std::size_t kMaxHiders = 96;

// Room the hiding pass works in; kept from frame to frame so it allocates only while growing.
struct HidingScratch {
  std::vector<PixelRect> hiders, pieces, spare;
};

// The hiding pass: for every draw of `commands`, back to front, what of it shows inside its clip
// and `target` (seen), and whether it is drawn whole or as parts (appended to `parts`, which is
// emptied first): pieces that later opaque draws leave uncovered, with its opaque core apart.
// Touches nothing but its arguments.
void hideCovered(std::span<DrawCommand> commands, const PixelRect& target,
                 std::vector<DrawPart>& parts, HidingScratch& scratch);

// The draws waiting for the end of a frame.
class DrawList {
 public:
  bool empty() const { return commands_.empty(); }
  void add(const DrawCommand& command) { commands_.push_back(command); }
  // Runs the hiding pass for a target of `target` pixels.
  void hide(const PixelRect& target) { hideCovered(commands_, target, parts_, scratch_); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  // The parts of the draws (DrawCommand::first, count), after hide().
  const DrawPart* parts() const { return parts_.data(); }
  void clear() { commands_.clear(); }

 private:
  std::vector<DrawCommand> commands_;
  std::vector<DrawPart> parts_;
  HidingScratch scratch_;
};

}  // namespace eng
