/*
 * Keeps loaded fonts by name and picks the face that stands in for missing glyphs. The file
 * loaders go through add, and adding, removing, clearing or changing the fallback raises a
 * generation number that caches can compare. Pointers from find and fallback are borrowed and die
 * with their entry.
 */
#include "engine/text/FontRegistry.h"

#include "engine/core/Log.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TrueTypeFace.h"

namespace eng {

bool FontRegistry::addBitmapFont(const std::string& name, const std::string& fntPath) {
  auto font = BitmapFont::load(fntPath);
  if (!font) return false;
  add(name, std::move(font), false);
  return true;
}

bool FontRegistry::addTrueType(const std::string& name, const std::string& ttfPath) {
  auto face = TrueTypeFace::load(ttfPath);
  if (!face) return false;
  add(name, std::move(face), true);
  return true;
}

void FontRegistry::add(const std::string& name, std::unique_ptr<Font> font, bool trueType) {
  if (!font) return;
  // A replaced name gets a fresh order, so it moves behind older TrueType faces in the default
  // fallback choice.
  fonts_[name] = Entry{std::move(font), trueType, nextOrder_++};
  ++generation_;
}

void FontRegistry::remove(const std::string& name) {
  if (fonts_.erase(name)) ++generation_;
}

void FontRegistry::clear() {
  fonts_.clear();
  ++generation_;
}

Font* FontRegistry::find(const std::string& name) const {
  const auto it = fonts_.find(name);
  return it == fonts_.end() ? nullptr : it->second.font.get();
}

void FontRegistry::setFallback(const std::string& name) {
  fallbackName_ = name;
  ++generation_;
}

Font* FontRegistry::fallback() const {
  if (!fallbackName_.empty()) {
    if (Font* f = find(fallbackName_)) return f;
  }
  const Entry* first = nullptr;
  for (const auto& [name, e] : fonts_) {
    // The map iterates by name, so registration order has to be compared explicitly.
    if (e.trueType && (!first || e.order < first->order)) first = &e;
  }
  return first ? first->font.get() : nullptr;
}

FontRegistry& fonts() {
  static FontRegistry registry;
  return registry;
}

}  // namespace eng
