#include "engine/asset/PictureCache.h"

#include <algorithm>
#include <cstring>

#include "engine/asset/AtfCodec.h"
#include "engine/core/Log.h"
#include "engine/render/PngDecode.h"
#include "engine/render/TextureData.h"

namespace eng::asset {
namespace {

// FNV-1a over the bytes, eight at a time, with the length: tells one file's content from
// another's far faster than decoding either.
std::uint64_t fingerprintOf(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 1469598103934665603ull ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * 1099511628211ull;
  }
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h | 1;  // never 0 (made pictures)
}

std::size_t bytesOf(const Texture& t) {
  const TextureData* d = t.data();
  return d ? std::size_t(d->width()) * std::size_t(d->height()) * 4 : 0;
}

}  // namespace

PictureCache::~PictureCache() {
  for (Entry& e : entries_) release(e);
}

PictureCache& PictureCache::shared() {
  static PictureCache cache;
  return cache;
}

bool PictureCache::idle(const Entry& e) { return e.texture.use_count() <= 1; }

void PictureCache::release(Entry& e) {
  if (!e.texture) return;
  e.texture->setShared(false);
  // Still held by someone (only at the cache's end): theirs now, to free as they see fit.
  if (idle(e)) e.texture->dispose();
  e.texture.reset();
}

PictureCache::List::iterator PictureCache::find(const std::string& key) {
  return std::find_if(entries_.begin(), entries_.end(),
                      [&](const Entry& e) { return e.key == key; });
}

std::size_t PictureCache::bytes() const {
  std::size_t n = 0;
  for (const Entry& e : entries_) n += e.bytes;
  return n;
}

std::size_t PictureCache::idleBytes() const {
  std::size_t n = 0;
  for (const Entry& e : entries_)
    if (idle(e)) n += e.bytes;
  return n;
}

void PictureCache::trim(std::size_t budget) {
  std::size_t idleNow = idleBytes();
  for (auto it = entries_.end(); idleNow > budget && it != entries_.begin();) {
    --it;
    if (!idle(*it)) continue;
    idleNow -= it->bytes;
    release(*it);
    it = entries_.erase(it);
  }
}

TexturePtr PictureCache::keep(std::string key, std::uint64_t fingerprint, TexturePtr texture) {
  if (!texture) return nullptr;
  texture->setShared(true);
  entries_.push_front(Entry{std::move(key), fingerprint, texture, bytesOf(*texture)});
  trim(budget_);
  return texture;
}

TexturePtr PictureCache::decoded(const std::string& path, std::span<const std::uint8_t> bytes,
                                 const std::string& label, int rows) {
  const std::uint64_t fingerprint = fingerprintOf(bytes);
  const std::string key = "file:" + path;
  if (auto it = find(key); it != entries_.end()) {
    if (it->fingerprint == fingerprint && it->texture && !it->texture->disposed()) {
      entries_.splice(entries_.begin(), entries_, it);
      trim(budget_);
      return it->texture;
    }
    // The file changed (or its picture was freed): the old picture stays with its holders.
    release(*it);
    entries_.erase(it);
  }
  return keep(key, fingerprint, textureFromFileBytes(bytes, label, rows));
}

TexturePtr PictureCache::made(const std::string& key, const std::function<TexturePtr()>& make) {
  const std::string full = "made:" + key;
  if (auto it = find(full); it != entries_.end()) {
    if (it->texture && !it->texture->disposed()) {
      entries_.splice(entries_.begin(), entries_, it);
      trim(budget_);
      return it->texture;
    }
    release(*it);
    entries_.erase(it);
  }
  return keep(full, 0, make ? make() : nullptr);
}

void PictureCache::setBudget(std::size_t bytes) {
  budget_ = bytes;
  trim(budget_);
}

void PictureCache::clear() { trim(0); }

TexturePtr textureFromFileBytes(std::span<const std::uint8_t> bytes, const std::string& label,
                                int rows) {
  if (atf::looksLikeAtf(bytes)) {
    std::string why;
    auto image = atf::decode(bytes, &why);
    if (!image) {
      eng::log::warn("cannot read compressed texture " + label + ": " + why);
      return nullptr;
    }
    Pixels px;
    px.width = static_cast<int>(image->width);
    px.height = static_cast<int>(image->height);
    px.data = std::move(image->rgba);
    return Texture::fromPixels(std::move(px), label);
  }
  if (rows > 0 && looksLikePng(bytes.data(), bytes.size())) {
    std::string why;
    std::optional<Pixels> pixels = decodePng(bytes.data(), bytes.size(), &why, rows);
    if (!pixels) {
      eng::log::warn("cannot read picture " + label + ": " + why);
      return nullptr;
    }
    return Texture::fromPixels(std::move(*pixels), label);
  }
  return Texture::fromBytes(bytes.data(), bytes.size(), label);
}

}  // namespace eng::asset
