#pragma once
// The sound library file of the package ("sound/sounds"): a table of named sounds, each a
// complete Ogg Vorbis file, marked as music or effect. Layout in docs/asset-formats.md.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng::audio {

enum class SoundKind : std::uint8_t { Effect = 0, Music = 1 };

struct SoundEntry {
  SoundKind kind = SoundKind::Effect;
  std::vector<std::uint8_t> data;  // the encoded sound file
};

class SoundLibrary {
 public:
  // Reads a library; none with a reason for a wrong magic or version, a truncated table, an
  // unknown kind, an empty or repeated name, or data outside the file.
  static std::optional<SoundLibrary> parse(std::span<const std::uint8_t> file,
                                           std::string* error = nullptr);
  // Writes one (the generator and the tests use it).
  static std::vector<std::uint8_t> write(const std::map<std::string, SoundEntry>& entries);

  const SoundEntry* find(const std::string& name) const;
  const std::map<std::string, SoundEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::map<std::string, SoundEntry> entries_;
};

}  // namespace eng::audio
