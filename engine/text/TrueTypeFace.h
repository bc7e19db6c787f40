#pragma once
// A TrueType face drawn through SDL_ttf. The file is read once; one SDL_ttf font is opened per
// pixel size and weight in use, and each rendered glyph is kept, so laying out and drawing the
// same text again costs no FreeType work.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/text/Font.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for TTF_Font

namespace eng {

class TrueTypeFace final : public Font {
 public:
  // Null with a warning when the file cannot be read or is not a font.
  static std::unique_ptr<TrueTypeFace> load(const std::string& path);
  static std::unique_ptr<TrueTypeFace> fromBytes(std::vector<unsigned char> bytes,
                                                 const std::string& label);
  ~TrueTypeFace() override;
  TrueTypeFace(const TrueTypeFace&) = delete;
  TrueTypeFace& operator=(const TrueTypeFace&) = delete;

  bool hasGlyph(char32_t codePoint) const override;
  LineMetrics lineMetrics(double size, bool bold) override;
  double advance(char32_t codePoint, double size, bool bold) override;
  double kerning(char32_t left, char32_t right, double size, bool bold) override;
  void drawGlyph(Canvas& canvas, char32_t codePoint, double size, bool bold, double x,
                 double baseline, Rgb color) override;

 private:
  struct Glyph {
    Bitmap image;        // white, premultiplied
    int dx = 0, dy = 0;  // image origin relative to (pen, baseline)
  };
  using SizeKey = std::pair<int, bool>;

  TrueTypeFace(std::vector<unsigned char> bytes, std::string label);
  _TTF_Font* sized(double size, bool bold);
  const Glyph* glyph(char32_t cp, double size, bool bold);

  std::vector<unsigned char> bytes_;
  std::string label_;
  _TTF_Font* probe_ = nullptr;  // for hasGlyph
  std::map<SizeKey, _TTF_Font*> fonts_;
  std::map<std::tuple<int, bool, char32_t>, Glyph> glyphs_;
};

}  // namespace eng
