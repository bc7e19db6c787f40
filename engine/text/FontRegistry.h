#pragma once
// Fonts under the names text fields ask for: bitmap fonts (BMFont descriptor + page image) and
// TrueType faces. A glyph that a font lacks is drawn with the fallback face: the one set with
// setFallback(), or else the first TrueType face registered.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/text/Font.h"

namespace eng {

class FontRegistry {
 public:
  FontRegistry() = default;
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  // Each returns false (with a warning) when the file cannot be used; a name that is taken is
  // replaced, and text fields using it draw again with the new font.
  bool addBitmapFont(const std::string& name, const std::string& fntPath);
  bool addTrueType(const std::string& name, const std::string& ttfPath);
  void add(const std::string& name, std::unique_ptr<Font> font, bool trueType);
  void remove(const std::string& name);
  void clear();

  // Null when no font has that name.
  Font* find(const std::string& name) const;
  bool has(const std::string& name) const { return find(name) != nullptr; }

  // The face for glyphs another font lacks, by name ("" restores the default).
  void setFallback(const std::string& name);
  // Null when there is no TrueType face at all.
  Font* fallback() const;

  // Changes whenever a font is added, replaced or removed (text caches compare it).
  std::uint64_t generation() const { return generation_; }

 private:
  struct Entry {
    std::unique_ptr<Font> font;
    bool trueType = false;
    std::uint64_t order = 0;
  };
  std::map<std::string, Entry> fonts_;
  std::string fallbackName_;
  std::uint64_t generation_ = 1;
  std::uint64_t nextOrder_ = 0;
};

// The application's registry.
FontRegistry& fonts();

}  // namespace eng
