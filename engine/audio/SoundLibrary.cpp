#include "engine/audio/SoundLibrary.h"

#include <cstring>

namespace eng::audio {
namespace {

constexpr char kMagic[4] = {'P', 'S', 'N', 'D'};
constexpr std::uint32_t kVersion = 1;

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool u8(std::uint8_t& v) {
    if (!has(1)) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (!has(2)) return false;
    v = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (!has(4)) return false;
    v = static_cast<std::uint32_t>(bytes_[pos_]) |
        static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8 |
        static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16 |
        static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool text(std::size_t n, std::string& out) {
    if (!has(n)) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  bool has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void setU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::optional<SoundLibrary> SoundLibrary::parse(std::span<const std::uint8_t> file,
                                                std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<SoundLibrary> {
    if (error) *error = "sound library: " + why;
    return std::nullopt;
  };
  if (file.size() < 12 || std::memcmp(file.data(), kMagic, 4) != 0) return fail("wrong magic");
  Reader r(file.subspan(4));
  std::uint32_t version = 0, count = 0;
  r.u32(version);
  r.u32(count);
  if (version != kVersion) return fail("unknown version " + std::to_string(version));
  // Each entry takes at least 11 bytes; a larger count cannot be real.
  if (count > (file.size() - 12) / 11) return fail("entry count larger than the file");

  SoundLibrary lib;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t nameLength = 0;
    std::string name;
    std::uint8_t kind = 0;
    std::uint32_t offset = 0, size = 0;
    if (!r.u16(nameLength) || !r.text(nameLength, name) || !r.u8(kind) || !r.u32(offset) ||
        !r.u32(size))
      return fail("table cut short at entry " + std::to_string(i));
    if (name.empty()) return fail("entry " + std::to_string(i) + " has no name");
    if (kind > 1) return fail("entry '" + name + "' has unknown kind " + std::to_string(kind));
    if (offset > file.size() || size > file.size() - offset)
      return fail("entry '" + name + "' points outside the file");
    SoundEntry entry;
    entry.kind = static_cast<SoundKind>(kind);
    entry.data.assign(file.begin() + offset, file.begin() + offset + size);
    if (!lib.entries_.emplace(std::move(name), std::move(entry)).second)
      return fail("a name appears twice");
  }
  return lib;
}

std::vector<std::uint8_t> SoundLibrary::write(const std::map<std::string, SoundEntry>& entries) {
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  putU32(out, kVersion);
  putU32(out, static_cast<std::uint32_t>(entries.size()));
  std::vector<std::size_t> offsetAt;
  for (const auto& [name, entry] : entries) {
    putU16(out, static_cast<std::uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(static_cast<std::uint8_t>(entry.kind));
    offsetAt.push_back(out.size());
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>(entry.data.size()));
  }
  std::size_t i = 0;
  for (const auto& [name, entry] : entries) {
    setU32(out, offsetAt[i++], static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), entry.data.begin(), entry.data.end());
  }
  return out;
}

const SoundEntry* SoundLibrary::find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace eng::audio
