#pragma once
// A bitmap font: an AngelCode BMFont descriptor (XML form) and its single page image. Glyphs
// are drawn white (or white with a dark outline), so drawing tints them to the text's colour.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/text/Font.h"

namespace eng {

struct BitmapGlyph {
  int x = 0, y = 0, width = 0, height = 0;  // on the page, in pixels
  int xoffset = 0, yoffset = 0;             // from the pen position and the line's top
  int xadvance = 0;
};

struct BitmapFontDescriptor {
  std::string face;
  int size = 0;  // the nominal size the glyphs were drawn at
  int lineHeight = 0;
  int base = 0;  // from the line's top to the baseline
  int scaleW = 0, scaleH = 0;
  std::string pageFile;
  std::unordered_map<char32_t, BitmapGlyph> glyphs;
  std::unordered_map<std::uint64_t, int> kernings;  // (first << 32 | second) -> amount

  // Reads the XML form; nullopt (with `error` set) when it is not a usable one-page font.
  static std::optional<BitmapFontDescriptor> parse(const std::string& xml,
                                                   std::string* error = nullptr);
};

class BitmapFont final : public Font {
 public:
  BitmapFont(BitmapFontDescriptor descriptor, Bitmap page);

  // Loads `fntPath` and the page image it names (beside it); null with a warning on failure.
  static std::unique_ptr<BitmapFont> load(const std::string& fntPath);

  const BitmapFontDescriptor& descriptor() const { return desc_; }

  bool hasGlyph(char32_t codePoint) const override;
  LineMetrics lineMetrics(double size, bool bold) override;
  double advance(char32_t codePoint, double size, bool bold) override;
  double kerning(char32_t left, char32_t right, double size, bool bold) override;
  void drawGlyph(Canvas& canvas, char32_t codePoint, double size, bool bold, double x,
                 double baseline, Rgb color) override;
  // On (the default), each glyph is drawn from the page once per size, weight, colour and
  // sub-pixel offset and copied afterwards; off, every glyph is drawn from the page (what the
  // kept pictures are tested against).
  void setKeepDrawnGlyphs(bool on);

 private:
  double scale(double size) const;

  // A glyph drawn once at a size, weight, colour and sub-pixel offset, then copied at whole
  // pixels: a text that changes every frame (a running score) draws the same few glyphs over
  // and over.
  struct DrawnKey {
    char32_t codePoint;
    bool bold;
    Rgb color;
    double size, fx, fy;
    bool operator==(const DrawnKey&) const = default;
  };
  struct DrawnHash {
    std::size_t operator()(const DrawnKey& k) const;
  };
  static constexpr std::size_t kMaxDrawnGlyphs = 1024;

  BitmapFontDescriptor desc_;
  Bitmap page_;
  std::unordered_map<DrawnKey, Bitmap, DrawnHash> drawn_;
  bool keepDrawn_ = true;
};

// Decodes an image file (PNG, JPEG...) into a premultiplied bitmap; false when it cannot.
bool loadBitmapFile(const std::string& path, Bitmap& out, std::string* error = nullptr);

}  // namespace eng
