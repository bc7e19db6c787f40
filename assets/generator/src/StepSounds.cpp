#include "Steps.h"
#include "core/Catalog.h"
#include "core/Package.h"
#include "sound/Sounds.h"

namespace gen {

namespace {
int serialOf(const std::string& name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return static_cast<int>(h & 0x7fffffff);
}

void put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

void runSounds(Package& pkg, const Catalog& catalog, const Options& opt,
               std::vector<std::string>& problems) {
  struct Entry {
    std::string name;
    uint8_t kind;
    std::vector<uint8_t> data;
  };
  std::vector<Entry> entries;
  for (const auto& s : catalog.json().at("sounds")) {
    std::string name = s.at("name"), kind = s.at("kind");
    bool isMusic = kind == "music";
    if (isMusic ? !synth::hasMusic(name) : !synth::hasEffect(name)) {
      problems.push_back("sounds: no synthesis for " + kind + " " + name);
      continue;
    }
    // --only music renders the loops alone; --only sounds (or a full run) renders everything.
    if (!opt.wants("sounds") && !isMusic) continue;
    std::vector<uint8_t> ogg = isMusic
                                   ? synth::encodeOgg(synth::music(name), 0.3f, serialOf(name))
                                   : synth::encodeOgg(synth::effect(name), 0.4f, serialOf(name));
    entries.push_back({name, static_cast<uint8_t>(isMusic ? 1 : 0), std::move(ogg)});
  }
  std::vector<uint8_t> lib = {'P', 'S', 'N', 'D'};
  put32(lib, 1);
  put32(lib, static_cast<uint32_t>(entries.size()));
  size_t header = lib.size();
  for (const auto& e : entries) header += 2 + e.name.size() + 1 + 4 + 4;
  size_t offset = header;
  for (const auto& e : entries) {
    put16(lib, static_cast<uint32_t>(e.name.size()));
    lib.insert(lib.end(), e.name.begin(), e.name.end());
    lib.push_back(e.kind);
    put32(lib, static_cast<uint32_t>(offset));
    put32(lib, static_cast<uint32_t>(e.data.size()));
    offset += e.data.size();
  }
  for (const auto& e : entries) lib.insert(lib.end(), e.data.begin(), e.data.end());
  pkg.write("sound/sounds", lib);
}

}  // namespace gen
