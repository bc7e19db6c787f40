#pragma once
// Pictures kept across loads: atlas pictures decoded from package files, and pictures that code
// builds (brightened copies, drawn shapes). A page that opens again gets the pictures it had
// without decoding or drawing them again.
//
// The pictures are shared: everyone who asks for the same one gets the same texture, draws it
// and lets go of it, and never changes it (dispose() leaves a shared texture alone). Pictures
// nobody holds any more are kept within a memory budget (4 bytes a pixel); beyond it the least
// recently asked for go first. Pictures in use never count against the budget and never go.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace eng::asset {

class PictureCache {
 public:
  // Set from a measured run (bench/game/PageSwitchBench.cpp): from 28 MiB on, switching back
  // and forth between the ready page and the game page decodes nothing again (the page just
  // closed leaves up to 17.7 MiB unheld while the next one's pictures made on its first frame
  // still wait in the cache); below, the switch back to the ready page decodes again (4.6 ms
  // at 26 MiB instead of 1.9 ms). Pictures of pages seen once (the title's) go first.
  static constexpr std::size_t kDefaultBudget = std::size_t(28) << 20;

  explicit PictureCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;
  ~PictureCache();

  // The cache the asset loaders use.
  static PictureCache& shared();

  // The picture decoded from the file bytes of `path` (an .atf container or an image file): the
  // kept one when these bytes were decoded before, else decoded now (and kept). Null with a
  // warning naming `label` when the bytes cannot be read. `rows` (an atlas's rowsUsed, 0 for
  // all) keeps only the picture's top rows.
  TexturePtr decoded(const std::string& path, std::span<const std::uint8_t> bytes,
                     const std::string& label, int rows = 0);
  // The picture kept under `key`, else the one `make` builds now (kept unless null).
  TexturePtr made(const std::string& key, const std::function<TexturePtr()>& make);

  // A new budget, applied at once.
  void setBudget(std::size_t bytes);
  std::size_t budget() const { return budget_; }
  // Pictures kept (in use or not) and the bytes of those nobody holds.
  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const;
  std::size_t idleBytes() const;
  // Frees every picture nobody holds.
  void clear();

 private:
  struct Entry {
    std::string key;
    std::uint64_t fingerprint = 0;  // of the file bytes (0 for made pictures)
    TexturePtr texture;
    std::size_t bytes = 0;
  };
  using List = std::list<Entry>;  // most recently asked for first

  TexturePtr keep(std::string key, std::uint64_t fingerprint, TexturePtr texture);
  List::iterator find(const std::string& key);
  void trim(std::size_t budget);
  static bool idle(const Entry& e);
  static void release(Entry& e);

  std::size_t budget_;
  List entries_;
};

// Makes the root texture of an atlas picture from file bytes: an .atf container or an image
// file (PNG, JPEG), of a PNG only the top `rows` when asked (0: all). Null with a warning naming
// `label` when the bytes cannot be read. Not kept: the loaders go through
// PictureCache::shared().decoded.
TexturePtr textureFromFileBytes(std::span<const std::uint8_t> bytes, const std::string& label,
                                int rows = 0);

}  // namespace eng::asset
