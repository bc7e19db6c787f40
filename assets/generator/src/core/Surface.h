#pragma once
// RAII holders for cairo image surfaces and drawing contexts, plus pixel-level helpers.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gen {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A premultiplied ARGB32 image surface owned by value.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return !s_; }
  cairo_surface_t* get() const { return s_.get(); }

  // Pixel access (premultiplied ARGB in native endianness, stride in bytes).
  uint32_t* row(int y);
  const uint32_t* row(int y) const;
  int stride() const;

  Surface copy() const;
  // Straight (not premultiplied) RGBA bytes, rows top to bottom.
  std::vector<uint8_t> straightRgba() const;
  // The bounding box of pixels with alpha above zero; false when all transparent.
  bool opaqueBounds(int& x, int& y, int& w, int& h) const;
  // A stable hash of the pixels, used to share identical frames.
  uint64_t pixelHash() const;
  bool samePixels(const Surface& o) const;

 private:
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> s_;
  int w_ = 0, h_ = 0;
};

// A drawing context on a surface.
class Context {
 public:
  explicit Context(Surface& s);
  cairo_t* operator*() const { return c_.get(); }
  cairo_t* get() const { return c_.get(); }
  // Implicit on purpose: the surface goes straight into cairo's C calls.
  operator cairo_t*() const { return c_.get(); }  // NOLINT(google-explicit-constructor)

 private:
  std::unique_ptr<cairo_t, ContextDeleter> c_;
};

// Saves the cairo state for a scope.
class Saved {
 public:
  explicit Saved(cairo_t* c) : c_(c) { cairo_save(c_); }
  ~Saved() { cairo_restore(c_); }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  cairo_t* c_;
};

struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Blurs all four channels in place (three box passes, close to a gaussian of the radius).
void blur(Surface& s, int radius);

// Draws src onto cr at (x, y), optionally scaled.
void paintSurface(cairo_t* cr, const Surface& src, double x, double y, double scale = 1.0,
                  double alpha = 1.0);

// A copy of src's alpha filled with one colour, blurred: a soft drop shadow.
Surface shadowOf(const Surface& src, int blurRadius, double r, double g, double b, double a);

// Writes a PNG (deterministic: no time stamps).
void writePng(const Surface& s, const std::string& path);

}  // namespace gen
